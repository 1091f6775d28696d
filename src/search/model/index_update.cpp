#include "search/model/index_update.h"

#include <mutex>
#include <thread>
#include <utility>

#include "search/index/index_walk.h"

namespace {

// The thread of the last update; joined before the next and at the end.
class TUpdater {
 public:
  ~TUpdater() { Wait(); }
  void Start(std::unique_ptr<TIndexWalk> walk, std::string file) {
    Wait();
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      thread_ = std::thread([walk = std::move(walk), file = std::move(file)]() mutable {
        std::string error;
        walk->Update(file, error);
        walk.reset();
      });
    } catch (...) {
      // No thread: the index stays as it was; the next search reads
      // afresh what changed, as this one did.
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
