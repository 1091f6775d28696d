#pragma once

// Work that runs beside the screen's thread, on the search's one pool of
// threads (SearchThreads): the list's end, the merge's shares.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "search/walk/thread_pool.h"

// Runs every job of `jobs` at once, the first on the calling thread and
// the others on the search's pool, and returns once all are done. A job
// the pool cannot take (every thread busy at its most, or no thread to be
// made) runs here, before the first.
void RunTogether(std::vector<std::function<void()>>& jobs);

// One job at a time beside the calling thread, on the search's pool.
class TBesideJob {
 public:
  TBesideJob();
  ~TBesideJob() { Join(); }
  TBesideJob(const TBesideJob&) = delete;
  TBesideJob& operator=(const TBesideJob&) = delete;

  // Starts `job` (after the last one has ended); where the pool cannot
  // take it, runs it here.
  void Run(const std::function<void()>& job);
  bool Done() const { return done_.load(std::memory_order_acquire); }
  // Waits at most `ms` milliseconds for the job to be done; whether it is.
  bool WaitFor(int ms);
  // Waits for the job, if one runs, until it has returned to the pool.
  void Join();

 private:
  std::atomic<bool> done_{true};
  std::mutex mutex_;
  std::condition_variable ended_;
  // The job while it runs (the pool's closure holds only `this`).
  std::function<void()> job_;
  TPoolJobs jobs_;
};
