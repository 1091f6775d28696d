#pragma once

// The walk of a directory tree on threads it is handed (thread_pool.h),
// for a visitor (walk_visitor.h) that decides what to take and what to
// enter and hears what could not be read. What the walk is given is its
// contract (Options): the threads to walk on and how many, the most
// descriptors it may hold, the file systems not to enter; it writes no
// text for the user. Its parts:
//   the queue     parallel_walk.cpp: the walking threads and their queue
//                 of directories met and not read yet, and of batches of
//                 entries to stat; the walk is over when the queue is empty
//                 and no thread is busy, or when it is stopped;
//   opening       parallel_walk_open.cpp: a directory through its parent's
//                 descriptor (openat, never by a path from the process's
//                 working directory, never through a symbolic link) while
//                 the parent keeps one, else from the start, name by name;
//   reading       parallel_walk_read.cpp: each directory listed once with
//                 getdents64, each entry shown to the visitor, the entries
//                 it takes stat'ed (past a directory's first ones, in
//                 batches that other threads stat), the directories it
//                 enters queued;
//   descriptors   walk_descriptors.h: every descriptor the walk holds is a
//                 TWalkFd counted in one budget, taken from what the process
//                 has free or given; past it the walk opens from the start
//                 or stats in place, and never fails a directory for it.
// The depth of the tree is bounded only by the file system: nothing
// recurses, and a directory's descriptor stays open only until its last
// subdirectory has been opened.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "search/walk/thread_pool.h"
#include "search/walk/walk_descriptors.h"
#include "search/walk/walk_source.h"
#include "search/walk/walk_visitor.h"

namespace dos {
struct DirEntry;
}

class TParallelWalk : public TWalkSource {
 public:
  struct Options {
    // Threads to read with; 0: one per core, at most
    // TThreadPool::kMostWalkers. Fewer when the descriptors free do not
    // allow so many, or the pool has no more.
    int Threads = 0;
    // The threads it walks on; null: a pool of its own, for this walk.
    TThreadPool* Pool = nullptr;
    // The most descriptors the walk holds at once, its start directory
    // included; 0: as many as the process has free (walk_descriptors.h).
    // Fewer threads walk when a thread would bring too few.
    int Descriptors = 0;
    // What is not entered below the start.
    TSkippedDevices Skip;
    // Called on a walking thread once a directory has been listed, with its
    // host path below the start ("" for the start itself), before its
    // subdirectories are queued. For tests that change the tree meanwhile.
    std::function<void(const std::string&)> AfterRead;
  };
  static int DefaultThreads();

  // `visitor` must outlive the walk.
  TParallelWalk(TWalkVisitor& visitor, Options options);
  ~TParallelWalk() override;
  TParallelWalk(const TParallelWalk&) = delete;
  TParallelWalk& operator=(const TParallelWalk&) = delete;

  // Starts walking the directory open as `dirFd` (the walk owns it from
  // now on; it must be open for reading). Throws std::bad_alloc when there
  // is no memory to start.
  void Start(int dirFd) override;
  // Asks every thread to stop soon; what was found stays.
  void Stop() override;
  bool Stopped() const override { return stop_.load(std::memory_order_relaxed); }
  // Whether every thread has finished (its ThreadDone returned).
  bool Done() const override;
  // Waits at most `ms` milliseconds for Done.
  void WaitDone(int ms) override;
  // The threads that walk (after Start): fewer than asked for when the
  // descriptors free do not allow more.
  int Threads() const override { return static_cast<int>(workers_.size()); }

  // How a walk ended, beside what its visitor was told.
  using Result = TWalkEnd;
  // Waits for the threads and gives back every descriptor. The
  // directories the visitor was shown stay valid until the walk goes.
  Result Finish() override;

 private:
  struct Dir;
  struct Worker;
  struct StatBatch;

  void Run(Worker& worker);
  // The next directory or batch of entries to stat; false when the walk is over.
  bool Pop(Dir*& dir, StatBatch*& batch);
  void Stat(Worker& worker, StatBatch& batch);
  void Hand(Worker& worker, std::unique_ptr<StatBatch>& batch);
  // Lists a directory: each entry met (Meet), those taken stat'ed or lent
  // to other threads in batches (Lend), the subdirectories to enter noted
  // (AddChild) and queued (Queue); the first of them, opened, for this
  // thread to read next.
  Dir* Read(Worker& worker, Dir* dir, TWalkFd& fd);
  struct Listing;
  // Whether the directory is to be read (it can be looked inside, and is
  // no pseudo file system); the visitor is told it was opened.
  bool Opened(Worker& worker, Dir* dir, int at);
  void Meet(Worker& worker, Listing& listing, const dos::DirEntry& raw);
  // False when no descriptor could be lent: the entry is stat'ed here.
  bool Lend(Worker& worker, Listing& listing, const TWalkEntry& entry);
  void AddChild(Worker& worker, Dir* dir, std::string_view name);
  Dir* Queue(Worker& worker, Dir* dir, int at, TWalkFd& fd);
  // A queued directory, through its parent or from the start; `error`: its
  // errno when it could not be opened, -1 when it is not to be entered.
  TWalkFd Open(Dir* dir, int& error);
  TWalkFd OpenIn(int at, const Dir* dir, int& error);
  bool OnPseudoFileSystem(dev_t dev) const;
  bool IsAutomountPoint(const Dir* dir, int at);
  void Release(Dir* dir);
  void CloseAll();
  void Idle();
  std::string HostPath(const Dir* dir) const;

  TWalkVisitor& visitor_;
  Options options_;
  TDescriptorBudget budget_;
  TDescriptorBudget::Plan plan_;
  TWalkFd root_;  // the start, open until Finish

  // The queue: written under mutex_ by any thread.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Dir*> queue_;
  std::vector<std::unique_ptr<StatBatch>> batches_;
  int busy_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> done_{0};
  std::mutex doneMutex_;
  std::condition_variable doneCv_;

  std::vector<std::unique_ptr<Worker>> workers_;
  std::unique_ptr<TThreadPool> ownPool_;  // where no pool was handed
  // The walking threads' jobs on the pool; waited for before the workers go.
  std::unique_ptr<TPoolJobs> jobs_;
  bool finished_ = false;
};
