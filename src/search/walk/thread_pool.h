#pragma once

// Threads kept for the jobs that run beside the screen's thread: the
// walks, the list's end and its merge, the shown list's orders and
// filters, the list writer's helpers, the freeing of large lists. A job
// handed to the pool starts at once, on a thread that waits for work or on
// a new one, never behind another job: the threads of one walk wait for
// each other (a barrier at its end), so each needs a thread of its own.
// Threads stay once made, up to the pool's most, and end with the pool.

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class TPoolJobs;

class TThreadPool {
 public:
  // The most threads a walk reads with at once, and so the most that each
  // per-thread table of a walk needs.
  static constexpr int kMostWalkers = 12;
  // The most threads of a pool: a walk's (or the merge's shares), the
  // shown list's filter, the list writer's helpers and the freeing of
  // lists at once. Past it a job is refused, and its caller does it.
  static constexpr int kMostThreads = 2 * kMostWalkers + 16;

  // Threads for a walk where none are asked for: one per core this process
  // may run on, at most kMostWalkers.
  static int DefaultWalkers();

  explicit TThreadPool(int most = kMostThreads);
  // Waits for the jobs that run, then ends every thread.
  ~TThreadPool();
  TThreadPool(const TThreadPool&) = delete;
  TThreadPool& operator=(const TThreadPool&) = delete;

  // Starts `job` on a thread of the pool; false (and `job` is not run)
  // when no thread can be had: the pool is at its most and every thread
  // busy, or no thread or memory could be made. Any thread may call.
  bool Run(std::function<void()> job) { return Run(std::move(job), nullptr); }

  // Threads made so far. Each holds a little of the heap while it lives.
  int Threads() const;

 private:
  friend class TPoolJobs;
  struct Job {
    std::function<void()> Work;
    TPoolJobs* Group;  // told once the thread waits for work again; or null
  };

  bool Run(std::function<void()> job, TPoolJobs* group);
  void Serve();
  // In a child forked from the process that made the threads, none of
  // them is there: they are let go, and the child makes its own.
  void LetGoAfterFork();

  const int most_;
  // Under mutex_: the jobs handed and not taken yet, the threads that wait
  // for one, and whether the pool ends.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Job> jobs_;
  int waiting_ = 0;
  bool quit_ = false;
  std::vector<std::thread> threads_;
  pid_t madeIn_ = 0;  // the process the threads were made in
};

// Jobs run on a pool as one group, for one to wait until all of them have
// returned (as a thread is joined); by then each of their threads waits
// for work again, so that jobs started next find them.
class TPoolJobs {
 public:
  explicit TPoolJobs(TThreadPool& pool) : pool_(pool) {}
  // Waits for the jobs that were started.
  ~TPoolJobs() { Wait(); }
  TPoolJobs(const TPoolJobs&) = delete;
  TPoolJobs& operator=(const TPoolJobs&) = delete;

  // As TThreadPool::Run.
  bool Run(std::function<void()> job);
  // Returns once every job started has returned.
  void Wait();
  // Jobs started and not returned yet.
  int Running() const;

 private:
  friend class TThreadPool;
  void Returned();

  TThreadPool& pool_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  int running_ = 0;
};
