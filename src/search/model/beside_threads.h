#pragma once

// Work that runs beside the screen's thread, on threads started for it:
// the one place the model starts threads of its own (the list's end), so
// that one pool of threads can take its place.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs every job of `jobs` at once, the first on the calling thread, and
// returns once all are done. Where no thread can be started, the jobs run
// one after the other here.
void RunTogether(std::vector<std::function<void()>>& jobs);

// One job at a time beside the calling thread.
class TBesideJob {
 public:
  TBesideJob() = default;
  ~TBesideJob() { Join(); }
  TBesideJob(const TBesideJob&) = delete;
  TBesideJob& operator=(const TBesideJob&) = delete;

  // Starts `job` (after the last one has ended); where no thread can be
  // started, runs it here.
  void Run(const std::function<void()>& job);
  bool Done() const { return done_.load(std::memory_order_acquire); }
  // Waits at most `ms` milliseconds for the job to be done; whether it is.
  bool WaitFor(int ms);
  // Waits for the job, if one runs.
  void Join();

 private:
  std::thread thread_;
  std::atomic<bool> done_{true};
  std::mutex mutex_;
  std::condition_variable ended_;
};
