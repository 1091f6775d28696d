#include "search/model/beside_threads.h"

#include <chrono>
#include <system_error>
#include <utility>

void RunTogether(std::vector<std::function<void()>>& jobs) {
  std::vector<std::thread> threads;
  for (size_t i = 1; i < jobs.size(); ++i) {
    try {
      threads.emplace_back(jobs[i]);
    } catch (const std::system_error&) {
      jobs[i]();
    }
  }
  if (!jobs.empty())
    jobs.front()();
  for (std::thread& thread : threads)
    thread.join();
}

void TBesideJob::Run(const std::function<void()>& job) {
  Join();
  done_.store(false, std::memory_order_relaxed);
  try {
    thread_ = std::thread([this, job] {
      job();
      std::lock_guard<std::mutex> lock(mutex_);
      done_.store(true, std::memory_order_release);
      ended_.notify_all();
    });
  } catch (const std::system_error&) {
    job();
    done_.store(true, std::memory_order_release);
  }
}

bool TBesideJob::WaitFor(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Done(); });
}

void TBesideJob::Join() {
  if (thread_.joinable())
    thread_.join();
}
