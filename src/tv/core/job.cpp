#include "tv/core/job.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace tv {

namespace {

// The scheduled jobs; a served job that leaves is nulled and swept later,
// so that the list never shifts under ServeAll.
std::vector<TJob*>& Jobs() {
  static std::vector<TJob*> jobs;
  return jobs;
}
bool gServing = false;
std::atomic<void (*)()> gWaker{nullptr};

void Sweep() {
  if (gServing)
    return;
  std::vector<TJob*>& jobs = Jobs();
  jobs.erase(std::remove(jobs.begin(), jobs.end(), nullptr), jobs.end());
}

}  // namespace

TJob::~TJob() {
  Unschedule();
}

void TJob::Schedule() {
  if (!Scheduled())
    Jobs().push_back(this);
}

void TJob::Unschedule() {
  std::vector<TJob*>& jobs = Jobs();
  std::replace(jobs.begin(), jobs.end(), this, static_cast<TJob*>(nullptr));
  Sweep();
}

bool TJob::Scheduled() const {
  const std::vector<TJob*>& jobs = Jobs();
  return std::find(jobs.begin(), jobs.end(), this) != jobs.end();
}

void TJob::ServeAll() {
  if (gServing)
    return;
  struct Serving {
    Serving() { gServing = true; }
    ~Serving() {
      gServing = false;
      Sweep();
    }
  } serving;
  std::vector<TJob*>& jobs = Jobs();
  // By index: a job served may schedule another, which waits for the next
  // turn.
  for (size_t i = 0, n = jobs.size(); i < n; ++i) {
    TJob* job = jobs[i];
    if (job == nullptr)
      continue;
    if (!job->Serve() && jobs[i] == job)
      jobs[i] = nullptr;
  }
}

bool TJob::AnyScheduled() {
  const std::vector<TJob*>& jobs = Jobs();
  return std::any_of(jobs.begin(), jobs.end(), [](TJob* job) { return job != nullptr; });
}

void TJob::Wake() {
  if (void (*waker)() = gWaker.load(std::memory_order_acquire))
    waker();
}

void TJob::SetWaker(void (*waker)()) {
  gWaker.store(waker, std::memory_order_release);
}

}  // namespace tv
