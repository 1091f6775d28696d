#include "search/model/background_free.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "dos/heap.h"
#include "search/order/file_collection.h"
#include "search/order/live_list.h"

namespace {

// A list of fewer entries goes in well under a millisecond.
constexpr int kLarge = 1 << 16;

// What goes together, in this order.
struct TLeft {
  std::unique_ptr<TLiveList> live;
  std::unique_ptr<TFileCollection> list;
  void Free() {
    live.reset();
    list.reset();
  }
  bool Large() const {
    return (live && live->Count() >= kLarge) || (list && list->Count() >= kLarge);
  }
};

class TFreeingThread {
 public:
  ~TFreeingThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
      wake_.notify_all();
    }
    if (thread_.joinable())
      thread_.join();
  }

  // False when it could not be handed over (no thread, no room); it is
  // then left as it was.
  bool Hand(TLeft& left) {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
      lists_.emplace_back();
    } catch (...) {
      return false;
    }
    lists_.back() = std::move(left);
    wake_.notify_all();
    return true;
  }

  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return lists_.empty() && !freeing_; });
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return quit_ || !lists_.empty(); });
      if (lists_.empty())
        return;  // quitting, and nothing left to free
      TLeft left = std::move(lists_.front());
      lists_.erase(lists_.begin());
      freeing_ = true;
      lock.unlock();
      left.Free();
      lock.lock();
      freeing_ = false;
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  // Under the lock: the lists to free, whether one is being freed, and
  // whether the program ends. Nothing here allocates before a list comes,
  // so that waiting on a full heap cannot fail.
  std::vector<TLeft> lists_;
  bool freeing_ = false;
  bool quit_ = false;
  std::thread thread_;
};

TFreeingThread& Freeing() {
  static TFreeingThread freeing;
  return freeing;
}

}  // namespace

void FreeInBackground(std::unique_ptr<TLiveList> live, std::unique_ptr<TFileCollection> list) {
  TLeft left{std::move(live), std::move(list)};
  if (!left.live && !left.list)
    return;
  if (!left.Large() || !Freeing().Hand(left))
    left.Free();
}

void FreeInBackground(std::unique_ptr<TFileCollection> list) {
  FreeInBackground(nullptr, std::move(list));
}

void WaitForBackgroundFree() {
  Freeing().Wait();
}

void WaitForBackgroundFreeIfShort() {
  if (dos::MemAvail() < dos::HeapLimit() / 2)
    WaitForBackgroundFree();
}
