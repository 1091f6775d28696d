#pragma once

// The one sort at the end of a walk, on the walk's own threads. Its parts:
//   the runs   each thread collects the sort records of the entries it made
//              (TSortRun), and the directories it met;
//   ranking    once every thread has left the walk, the last one to leave
//              ranks all the directories by their texts (RankDirs);
//   sorting    each thread sorts its records a block at a time as the walk
//              goes, and once it is over its last block; then puts the
//              ranks into its records, which only reorders runs of equal
//              names within a block;
//   merging    the blocks are cut at common keys into one share per thread,
//              each merged into whole blocks of the list, each chunk of
//              records given back as soon as the merge has passed it;
//   the result the caller takes the blocks into the list in order, which
//              costs nothing that grows with the entries (TakeInto).
// The list is the one that inserting the entries one by one in walk order
// gives, whatever the threads did.
//   a stop     with lines to keep (Keep: what the screen shows, already in
//              the list's order), every stage gives up at its next look
//              and the threads copy those lines into the list's blocks
//              instead: a stop never waits for millions to be sorted.
//   one thread where one thread walks beside a live list, its blocks wait
//              for the end (Defer): the live list, which sorts every line
//              for the screen anyway, is usually kept whole as the list,
//              and nothing is sorted twice on a lone processor.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "search/order/entry_order.h"
#include "search/order/kept_lines.h"

class TFileCollection;
namespace tv {
class TObject;
}

// The sort records one thread collects, in chunks of fixed size so that
// growing never copies them and the merge can give them back as it goes.
// They are sorted as they come, a block at a time, on the thread that
// collects them, so that little is left to sort once the walk ends; until
// the directories are ranked, a record holds its directory's number where
// the rank goes, which keeps each directory's entries together among
// equal names.
class TSortRun {
 public:
  static constexpr size_t kChunk = 256;
  static constexpr size_t kSortedBlock = 16 * 1024;

  // `sortedBlock`: records sorted at a time (a multiple of kChunk).
  explicit TSortRun(size_t sortedBlock = kSortedBlock)
      : block_(sortedBlock < kChunk ? kChunk : sortedBlock / kChunk * kChunk) {}

  // Throws std::bad_alloc when the heap has no room for another chunk;
  // the records already pushed stay.
  void Push(const TSortRecord& record) {
    if (size_ % kChunk == 0)
      AddChunk();
    chunks_[size_ / kChunk][size_ % kChunk] = record;
    if (++size_ - sorted_ == block_ && !deferred_)
      SortTail();
  }
  // The blocks are sorted once the walk is over, not as they fill: where
  // one thread walks beside a live list, which may well sort them first.
  void Defer() { deferred_ = true; }
  // A directory the thread met, to be ranked with the others; it gets its
  // number (in its Rank, until it is ranked). Before the records of its
  // entries. Throws std::bad_alloc.
  void AddDir(TEntryDir* dir);

  size_t Size() const { return size_; }
  TSortRecord& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const TSortRecord& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }

  // Gives back every record (the entries stay where they are).
  void Clear();

 private:
  friend class TFinalSort;
  void AddChunk();
  // Sorts the records not sorted yet, at most a block of them; notes in
  // each record whether its name is the one before it.
  void SortTail();

  // A directory's number: its run's and its own within the run.
  static constexpr int kOwnBits = 27;

  std::vector<std::unique_ptr<TSortRecord[]>> chunks_;
  size_t size_ = 0;
  size_t sorted_ = 0;
  size_t block_;
  bool deferred_ = false;
  std::uint32_t index_ = 0;  // among the walk's runs
  std::vector<TEntryDir*> dirs_;
};

// The end of one walk, shared by its threads.
class TFinalSort {
 public:
  // `runs`: one for each thread of the walk (all of them), each of which
  // will call Run once or Leave.
  explicit TFinalSort(std::vector<TSortRun*> runs);
  ~TFinalSort();
  TFinalSort(const TFinalSort&) = delete;
  TFinalSort& operator=(const TFinalSort&) = delete;

  // On the thread of `run`, once it has left the walk: waits for the
  // others to leave it too, ranks, sorts `run` and merges one share of all
  // runs. Returns once this thread's share is merged.
  void Run(TSortRun& run);
  // For a thread that will not call Run (it could not start); its run is
  // empty.
  void Leave();
  // The memory it keeps aside from its making to the walk's end.
  static size_t ReserveBytes(size_t runs);
  // Whether every share is merged (or every kept line placed).
  bool Done() const { return done_.load(std::memory_order_acquire); }
  // On any thread, at a stop: the list is to be `lines` and nothing else,
  // unless it is whole already (the merge had finished). The first lines
  // given count; a later call changes nothing.
  void Keep(TKeptLines lines);

  // Once Done: appends every entry to `list` in the list's order, emptying
  // this. Should the heap have run out on the way, the list gets the first
  // entries in order and OutOfMemory says so; so it does when the list
  // finds no room to take a block.
  void TakeInto(TFileCollection& list);
  bool OutOfMemory() const { return outOfMemory_.load(std::memory_order_relaxed); }

 private:
  using Block = std::vector<tv::TObject*>;
  // One sorted block of a run.
  struct Segment {
    TSortRun* run;
    size_t begin, end;
  };
  struct Share;

  // A barrier for each stage, with a completion step: the last of the
  // stage's threads to arrive runs `last`, the stage's single work; the
  // others wait for it when `wait`.
  void Arrive(int stage, void (TFinalSort::*last)(), bool wait);
  void RankAll();
  // Puts the ranks into the records of `run` and orders each run of equal
  // names by them.
  void RankRecords(TSortRun& run);
  void CutShares();
  // False when a stop that keeps lines made it give up.
  bool Merge(Share& share);
  // Once the merge is over or given up: whether the kept lines make the
  // list, and if so their shares.
  void Decide();
  void Copy(Share& share);
  void Finished();
  bool Keeping() const { return keep_.load(std::memory_order_acquire); }

  std::vector<TSortRun*> runs_;
  int expected_;

  std::mutex mutex_;
  std::condition_variable next_;
  // Each stage's barrier: the threads that arrived, whether its completion
  // step runs, and whether it has passed.
  int arrived_[4] = {0, 0, 0, 0};
  bool working_[4] = {false, false, false, false};
  bool passed_[4] = {false, false, false, false};
  int nextShare_ = 0;
  // Shares merged whole (under the lock); whether the shares were cut
  // (written by the cutting thread before its stage is passed).
  size_t merged_ = 0;
  bool cut_ = false;
  // Written by the ranking thread before its stage is passed.
  bool ranked_ = false;
  std::atomic<bool> done_{false};
  std::atomic<bool> outOfMemory_{false};
  // Set once by Keep, after the lines (under the lock); read by every
  // stage. Kept_ is written by Decide before its stage is passed.
  std::atomic<bool> keep_{false};
  TKeptLines keptLines_;
  bool kept_ = false;

  std::vector<Segment> segments_;
  std::vector<Share> shares_;
  // Kept aside while the walk runs (ReserveBytes).
  void* reserve_ = nullptr;
};
