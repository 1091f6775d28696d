#pragma once

// The walk of a directory tree on a small pool of threads. Its parts:
//   the queue    directories met and not read yet, shared by the threads;
//   the readers  each thread takes a directory, opens it through its
//                parent's descriptor (openat, never by a path from the
//                process's working directory, never through a symbolic
//                link), lists it once with getdents64, stats only the
//                entries that match, and queues its subdirectories;
//   the batches  the matches of a directory become entries in the thread's
//                arena and sort records in the thread's run;
//   the sort     once the queue is empty (or the walk is stopped) the
//                threads rank the directories, sort their runs and merge
//                them (sort_run.h), and Finish only takes the result, so
//                the list is the one the one-by-one insertion of a plain
//                pre-order walk would give, whatever the threads did.
// The depth of the tree is bounded only by the file system: nothing
// recurses, and a directory's descriptor stays open only until its last
// subdirectory has been opened (past a budget of descriptors, a
// subdirectory is opened again from the start, one name at a time).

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

#include "dos/pseudo_mounts.h"

class TFileCollection;
class TFinalSort;
struct TSearchProblems;

class TParallelWalk {
 public:
  struct Options {
    // Threads to read with; 0: one per core, at most kMaxThreads.
    int Threads = 0;
    // Called on a walking thread once a directory has been listed, with its
    // host path below the start ("" for the start itself), before its
    // subdirectories are queued. For tests that change the tree meanwhile.
    std::function<void(const std::string&)> AfterRead;
  };
  static constexpr int kMaxThreads = 12;
  static int DefaultThreads();

  // `pattern`: what a match's name must match (MatchesWildcard); an empty
  // one matches nothing and the walk reads nothing.
  explicit TParallelWalk(std::string pattern, Options options);
  explicit TParallelWalk(std::string pattern) : TParallelWalk(std::move(pattern), Options()) {}
  ~TParallelWalk();
  TParallelWalk(const TParallelWalk&) = delete;
  TParallelWalk& operator=(const TParallelWalk&) = delete;

  // Starts walking the directory open as `dirFd` (the walk owns it from
  // now on; it must be open for reading), whose entries are named in
  // `dirText` ("C:\WORK\"); at a drive's root there is no "." and "..".
  // Throws std::bad_alloc when there is no memory to start.
  void Start(int dirFd, std::string dirText, bool atDriveRoot);
  // Asks every thread to stop soon; what was found stays.
  void Stop();
  bool Stopped() const { return stop_.load(std::memory_order_relaxed); }
  // Whether every thread has finished, the list sorted and merged.
  bool Done() const;
  // Waits at most `ms` milliseconds for Done.
  void WaitDone(int ms);
  // Matches and directories read so far; any thread may ask.
  std::uint64_t Found() const;
  std::uint64_t DirsRead() const;

  // Waits for the threads, then appends every entry found to `list` in
  // the list's order, and notes in `problems` the directories that could
  // not be read (the first in walk order named) and the heap running out.
  void Finish(TFileCollection& list, TSearchProblems& problems);

 private:
  struct Dir;
  struct Worker;
  struct StatBatch;

  void Run(Worker& worker);
  // The next directory or batch of matches to stat; false when the walk is over.
  bool Pop(Dir*& dir, StatBatch*& batch);
  void Stat(Worker& worker, StatBatch* batch);
  void Hand(Worker& worker, StatBatch* batch);
  Dir* Read(Worker& worker, Dir* dir);
  int Open(Dir* dir, int& error);
  void Release(Dir* dir);
  void CloseAll();
  std::string HostPath(const Dir* dir) const;
  std::string SkippedText(const Dir* dir) const;

  std::string pattern_;
  Options options_;
  std::vector<dos::PseudoMountPoint> pseudo_;
  std::string rootText_;
  bool atDriveRoot_ = false;
  int rootFd_ = -1;  // the start, open until Finish
  int budget_ = 64;  // descriptors the walk may hold at once
  std::atomic<int> open_{0};

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Dir*> queue_;
  std::vector<StatBatch*> batches_;
  int busy_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> done_{0};
  std::mutex doneMutex_;
  std::condition_variable doneCv_;

  std::vector<std::unique_ptr<Worker>> workers_;
  std::unique_ptr<TFinalSort> final_;
  bool finished_ = false;
};
