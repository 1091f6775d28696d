#include "search/walk/thread_pool.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

int TThreadPool::DefaultWalkers() {
  cpu_set_t set;
  int cores = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    cores = CPU_COUNT(&set);
  if (cores <= 0)
    cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, kMostWalkers);
}

TThreadPool::TThreadPool(int most) : most_(most) {
  // Room for the most at once, so that the pool's own records never grow:
  // what it holds on the heap is the same from one search to the next,
  // but for a thread made anew (which holds its start record while it
  // lives).
  // Made with no heap to spare, the pool grows its records as it goes.
  try {
    threads_.reserve(static_cast<size_t>(most));
    jobs_.reserve(static_cast<size_t>(most));
  } catch (const std::bad_alloc&) {
  }
}

TThreadPool::~TThreadPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!threads_.empty() && madeIn_ != getpid())
      LetGoAfterFork();
    quit_ = true;
    wake_.notify_all();
  }
  for (std::thread& thread : threads_)
    thread.join();
}

int TThreadPool::Threads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(threads_.size());
}

void TThreadPool::LetGoAfterFork() {
  // Their records were copied into this process, which never joins them.
  for (std::thread& thread : threads_)
    thread.detach();
  threads_.clear();
  jobs_.clear();
  waiting_ = 0;
}

bool TThreadPool::Run(std::function<void()> job, TPoolJobs* group) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!threads_.empty() && madeIn_ != getpid())
    LetGoAfterFork();
  try {
    // Each job waiting to be taken has a thread of its own waiting for it.
    if (waiting_ <= static_cast<int>(jobs_.size())) {
      if (static_cast<int>(threads_.size()) >= most_)
        return false;
      threads_.emplace_back([this] { Serve(); });
      madeIn_ = getpid();
      ++waiting_;  // the new thread, counted as it will be
    }
    jobs_.push_back({std::move(job), group});
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  wake_.notify_one();
  return true;
}

void TThreadPool::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
    if (jobs_.empty())
      return;  // the pool ends and nothing is left to run
    Job job = std::move(jobs_.back());
    jobs_.pop_back();
    --waiting_;
    lock.unlock();
    job.Work();
    job.Work = nullptr;  // what it holds goes before the thread waits again
    lock.lock();
    ++waiting_;
    if (job.Group != nullptr) {
      lock.unlock();
      job.Group->Returned();
      lock.lock();
    }
  }
}

bool TPoolJobs::Run(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!pool_.Run(std::move(job), this))
    return false;
  ++running_;
  return true;
}

void TPoolJobs::Returned() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (--running_ == 0)
    done_.notify_all();
}

void TPoolJobs::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
}

int TPoolJobs::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_;
}
