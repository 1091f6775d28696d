#include "search/model/beside_threads.h"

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
      done_.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    job();
    done_.store(true, std::memory_order_release);
  }
}

void TBesideJob::Join() {
  if (thread_.joinable())
    thread_.join();
}
