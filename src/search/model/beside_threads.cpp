#include "search/model/beside_threads.h"

#include <chrono>
#include <utility>

#include "search/model/search_threads.h"

void RunTogether(std::vector<std::function<void()>>& jobs) {
  if (jobs.empty())
    return;
  TPoolJobs group(SearchThreads());
  for (size_t i = 1; i < jobs.size(); ++i) {
    // A reference alone: the pool's closure needs no room of its own.
    std::function<void()>& job = jobs[i];
    if (!group.Run([&job] { job(); }))
      job();
  }
  jobs.front()();
  group.Wait();
}

TBesideJob::TBesideJob() : jobs_(SearchThreads()) {}

void TBesideJob::Run(const std::function<void()>& job) {
  Join();
  done_.store(false, std::memory_order_relaxed);
  job_ = job;
  bool started = jobs_.Run([this] {
    job_();
    std::lock_guard<std::mutex> lock(mutex_);
    done_.store(true, std::memory_order_release);
    ended_.notify_all();
  });
  if (!started) {
    job_();
    done_.store(true, std::memory_order_release);
  }
}

bool TBesideJob::WaitFor(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Done(); });
}

void TBesideJob::Join() {
  jobs_.Wait();
  // What the job held goes here, once it is over.
  job_ = nullptr;
}
