#include "search/model/index_update.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "search/index/index_walk.h"

namespace {

// The thread of the update being written, if any.
class TUpdater {
 public:
  ~TUpdater() {
    cancel_.store(true, std::memory_order_relaxed);
    Wait();
  }
  void Start(std::unique_ptr<TIndexWalk> walk, std::string file) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable()) {
      if (!done_.load(std::memory_order_acquire))
        return;  // one at a time: this one is left out
      thread_.join();
    }
    done_.store(false, std::memory_order_relaxed);
    try {
      thread_ = std::thread([this, walk = std::move(walk), file = std::move(file)]() mutable {
        std::string error;
        walk->Update(file, error, &cancel_);
        walk.reset();
        done_.store(true, std::memory_order_release);
      });
    } catch (...) {
      // No thread: the index stays as it was.
      done_.store(true, std::memory_order_relaxed);
    }
  }
  void Wait() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable())
      thread_.join();
  }

 private:
  std::mutex mutex_;
  std::thread thread_;
  // Written by the update's thread when it is over.
  std::atomic<bool> done_{true};
  std::atomic<bool> cancel_{false};
};

TUpdater& Updater() {
  static TUpdater updater;
  return updater;
}

}  // namespace

void UpdateIndexInBackground(std::unique_ptr<TIndexWalk> walk, std::string file) {
  if (!walk || !walk->HasUpdate())
    return;
  Updater().Start(std::move(walk), std::move(file));
}

void WaitForIndexUpdate() {
  Updater().Wait();
}
