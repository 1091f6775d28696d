#pragma once

// The one sort at the end of a walk, on the walk's own threads. Its parts:
//   the runs   each thread collects the sort records of the entries it made
//              (TSortRun), and the directories it met;
//   ranking    once every thread has left the walk, the last one to leave
//              ranks all the directories by their texts (RankDirs);
//   sorting    each thread puts the ranks into its records and sorts its run;
//   merging    the runs are cut at common keys into one share per thread,
//              each merged into whole blocks of the list, each chunk of
//              records given back as soon as the merge has passed it;
//   the result the caller takes the blocks into the list in order, which
//              costs nothing that grows with the entries (TakeInto).
// The list is the one that inserting the entries one by one in walk order
// gives, whatever the threads did.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "search/entry_order.h"

class TFileCollection;
namespace tv {
class TObject;
}

// The sort records one thread collects, in chunks of fixed size so that
// growing never copies them and the merge can give them back as it goes.
class TSortRun {
 public:
  static constexpr size_t kChunk = 256;

  // Throws std::bad_alloc when the heap has no room for another chunk;
  // the records already pushed stay.
  void Push(const TSortRecord& record) {
    if (size_ % kChunk == 0)
      AddChunk();
    chunks_[size_ / kChunk][size_ % kChunk] = record;
    ++size_;
  }
  // A directory the thread met, to be ranked with the others. Throws
  // std::bad_alloc.
  void AddDir(TEntryDir* dir) { dirs_.push_back(dir); }

  size_t Size() const { return size_; }
  TSortRecord& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const TSortRecord& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }

  // Puts the directories' ranks into the records and sorts them by
  // RecordBefore.
  void Sort();
  // Gives back every record (the entries stay where they are).
  void Clear();

 private:
  friend class TFinalSort;
  void AddChunk();

  std::vector<std::unique_ptr<TSortRecord[]>> chunks_;
  size_t size_ = 0;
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
  // Whether every share is merged.
  bool Done() const { return done_.load(std::memory_order_acquire); }

  // Once Done: appends every entry to `list` in the list's order, emptying
  // this. Should the heap have run out on the way, the list gets the first
  // entries in order and OutOfMemory says so; so it does when the list
  // finds no room to take a block.
  void TakeInto(TFileCollection& list);
  bool OutOfMemory() const { return outOfMemory_.load(std::memory_order_relaxed); }
  // Notes that the heap ran out before the sort: the merge then goes in
  // one share, which gives back memory before it takes any.
  void NoteOutOfMemory() { outOfMemory_.store(true, std::memory_order_relaxed); }

 private:
  using Block = std::vector<tv::TObject*>;
  struct Share;

  // The last of a stage's threads does the stage's single work; the
  // others wait for it when `wait`.
  void Arrive(int stage, void (TFinalSort::*last)(), bool wait);
  void RankAll();
  void CutShares();
  void Merge(Share& share);
  void Finished();

  std::vector<TSortRun*> runs_;
  int expected_;

  std::mutex mutex_;
  std::condition_variable next_;
  // Each stage: the threads come, the last one works, all go on.
  int arrived_[3] = {0, 0, 0};
  bool working_[3] = {false, false, false};
  bool passed_[3] = {false, false, false};
  int nextShare_ = 0;
  // Written by the ranking thread before its stage is passed.
  bool ranked_ = false;
  std::atomic<bool> done_{false};
  std::atomic<bool> outOfMemory_{false};

  std::vector<Share> shares_;
  // Kept aside while the walk runs (ReserveBytes).
  void* reserve_ = nullptr;
};
