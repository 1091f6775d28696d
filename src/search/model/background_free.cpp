#include "search/model/background_free.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "dos/heap.h"
#include "search/model/search_threads.h"
#include "search/order/file_collection.h"

namespace {

// A list of fewer entries goes in well under a millisecond.
constexpr int kLarge = 1 << 16;

// A list to free.
struct TLeft {
  std::unique_ptr<TFileCollection> list;
  void Free() { list.reset(); }
  bool Large() const { return list && list->Count() >= kLarge; }
};

// The lists handed over, freed one after another by a job on the search's
// pool, started when the first comes and ended when none is left.
class TFreeing {
 public:
  // A job that still frees would outlive what it works on.
  ~TFreeing() { Wait(); }

  // False when it could not be handed over (no thread, no room); it is
  // then left as it was.
  bool Hand(TLeft& left) {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      lists_.emplace_back();
    } catch (...) {
      return false;
    }
    if (!freeing_) {
      if (!job_.Run([this] { Run(); })) {
        lists_.pop_back();
        return false;
      }
      freeing_ = true;
    }
    lists_.back() = std::move(left);
    return true;
  }

  // Until every list handed over has gone and the job that freed them has
  // returned to the pool.
  void Wait() { job_.Wait(); }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!lists_.empty()) {
      TLeft left = std::move(lists_.front());
      lists_.erase(lists_.begin());
      lock.unlock();
      left.Free();
      lock.lock();
    }
    freeing_ = false;
  }

  std::mutex mutex_;
  // Under the lock: the lists to free, and whether a job frees them.
  // Nothing here allocates before a list comes, so that waiting on a full
  // heap cannot fail.
  std::vector<TLeft> lists_;
  bool freeing_ = false;
  TPoolJobs job_{SearchThreads()};
};

TFreeing& Freeing() {
  static TFreeing freeing;
  return freeing;
}

}  // namespace

void FreeInBackground(std::unique_ptr<TFileCollection> list) {
  TLeft left{std::move(list)};
  if (!left.list)
    return;
  if (!left.Large() || !Freeing().Hand(left))
    left.Free();
}

void WaitForBackgroundFree() {
  Freeing().Wait();
}

void WaitForBackgroundFreeIfShort() {
  if (dos::MemAvail() < dos::HeapLimit() / 2)
    WaitForBackgroundFree();
}
