#pragma once

// The index as a source of the search: it hands the walk's visitor the
// directories and entries of an index, each directory checked against the
// disk first, so that the list is the walk's. Its parts:
//   the check   one stat of each directory it replays (by its path below
//               the start, never through a symbolic link): the same
//               device, inode, modification and change times as stored,
//               and it is replayed from the index; else, or where the
//               index has no record of it (or its times were too new to
//               trust), it is read afresh from the disk as the walk reads
//               it, and the listing kept for the index's update;
//   the stats   the entries the visitor takes are stat'ed afresh, so their
//               dates and sizes are the disk's; a visitor that stats an
//               entry to decide on it (a directory's device) is asked
//               again about that entry with the directory open;
//   the pool    a few threads and their queue of directories, as the walk
//               has (a thread goes on with its first subdirectory);
//   the end     what could not be read is told to the visitor (Failed)
//               as the walk tells it; Update writes the index anew with
//               what was read afresh.

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dos/unique_fd.h"
#include "search/index/index_builder.h"
#include "search/index/index_store.h"
#include "search/index/index_writer.h"
#include "search/walk/thread_pool.h"
#include "search/walk/walk_source.h"
#include "search/walk/walk_visitor.h"

class TIndexWalk : public TWalkSource {
 public:
  struct Options {
    // Threads to replay with; 0: one per core, at most
    // TThreadPool::kMostWalkers.
    int Threads = 0;
    // The pool they run on; null: the walk makes one of its own.
    TThreadPool* Pool = nullptr;
    std::int64_t RacyWindowNs = kIndexRacyWindowNs;
    // What is not entered below the start, as the walk has it.
    TSkippedDevices Skip;
    // The directories read afresh go beside the index (its side file)
    // while they and those already there take at most this many bytes,
    // or a sixty-fourth of the index (each search reads all of it); past
    // that the index is written again with them.
    std::uint64_t FreshMost = std::uint64_t{4} << 20;
  };

  // Replays `store` from its directory `start` (whose path below the
  // store's root is `startPath`) for `visitor`, which must outlive it.
  TIndexWalk(TWalkVisitor& visitor,
             std::shared_ptr<const TIndexStore> store,
             std::uint32_t start,
             std::string startPath,
             Options options);
  ~TIndexWalk() override;
  TIndexWalk(const TIndexWalk&) = delete;
  TIndexWalk& operator=(const TIndexWalk&) = delete;

  void Start(int dirFd) override;
  void Stop() override;
  bool Stopped() const override { return stop_.load(std::memory_order_relaxed); }
  bool Done() const override;
  void WaitDone(int ms) override;
  std::uint64_t DirsRead() const;
  int Threads() const override { return static_cast<int>(workers_.size()); }
  TWalkEnd Finish() override;

  // Directories read afresh from the disk (after Finish).
  std::uint64_t DirsAfresh() const;
  // Keeps the directories read afresh for the next search, unless none
  // was or another refresh has replaced the index meanwhile (it is then
  // newer than what this search saw): beside the index in its side file
  // with those that were there, or, once these grow large, in the index
  // written again, whole. After Finish; false with `error` when nothing
  // could be written, or a rewrite was stopped by `cancel`.
  bool Update(const std::string& file,
              std::string& error,
              const std::atomic<bool>* cancel = nullptr);
  // Whether the search read anything afresh, or found a directory gone,
  // that Update would write (after Finish).
  bool HasUpdate() const;

 private:
  struct Dir;
  struct Worker;
  struct Pending;
  struct StatBatch;

  void Run(Worker& worker);
  // Gives back the worker's turn when it was `busy`, then takes the next
  // batch of entries to stat into worker.batch, or else the next
  // directories to walk into worker.local; false when the walk is over.
  bool TakeWork(Worker& worker, bool& busy);
  // Stats the taken entries [first, last) of a replayed directory, whose
  // names `names` holds, and hands them on.
  void StatEntries(Worker& worker,
                   Dir* dir,
                   const std::string& names,
                   const Pending* first,
                   const Pending* last);
  // Either way, the directory's subdirectories to enter come back in
  // worker.children; the first is for this thread.
  void Walk(Worker& worker, Dir* dir);
  // The directory's stat, when it is still a directory.
  bool StatDir(Worker& worker, Dir* dir, struct stat& st);
  // What a replay reads: a record's names (in the index), or a listing's
  // (beside it, Record null); and how far the bytes after a name may be
  // read.
  struct Kept {
    std::string_view Names;
    std::uint32_t Flags;
    const TIndexDirRecord* Record;
    const char* ReadableEnd;
  };
  void Replay(Worker& worker, Dir* dir, const struct stat& st, const Kept& kept);
  // The entries of a replayed directory that the visitor took.
  void StatPending(Worker& worker, Dir* dir);
  void ReadAfresh(Worker& worker, Dir* dir);
  Dir* NewChild(Worker& worker, Dir* parent, std::string_view name, std::uint32_t stored);
  void Skipped(Worker& worker, Dir* dir, int error);
  void Gone(Worker& worker, const Dir* dir);
  bool OnPseudoFileSystem(dev_t dev) const;
  bool IsAutomountPoint(const Dir* dir) const;

  TWalkVisitor& visitor_;
  std::shared_ptr<const TIndexStore> store_;
  std::uint32_t start_;
  std::string startPath_;
  Options options_;
  dos::UniqueFd root_;

  // The queue: written under mutex_ by any thread.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Dir*> queue_;
  // Entries of large replayed directories for any thread to stat.
  std::vector<std::unique_ptr<StatBatch>> batches_;
  int busy_ = 0;
  std::unique_ptr<TThreadPool> ownPool_;  // where no pool was handed
  // The workers' jobs on the pool; made by Start.
  std::unique_ptr<TPoolJobs> jobs_;
  std::atomic<bool> stop_{false};
  std::atomic<int> done_{0};
  std::mutex doneMutex_;
  std::condition_variable doneCv_;

  std::vector<std::unique_ptr<Worker>> workers_;
  bool finished_ = false;
};
