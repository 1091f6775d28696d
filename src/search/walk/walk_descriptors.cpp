#include "search/walk/walk_descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// Left to the rest of the program while a walk runs (the screen's thread
// may open a file for a moment).
constexpr int kSpare = 2;
// A thread is only added when it brings this many shared descriptors
// with it: more threads on too few shared ones would mostly open
// directories again from the start.
constexpr int kSharedPerThread = 2;

}  // namespace

int TDescriptorBudget::OpenNow() {
  // The listing's own descriptor is among those it lists.
  if (DIR* fds = opendir("/proc/self/fd")) {
    int n = 0;
    while (dirent* e = readdir(fds))
      if (e->d_name[0] != '.')
        ++n;
    closedir(fds);
    return std::max(0, n - 1);
  }
  // No /proc: ask each number below the limit.
  rlimit limit{};
  int top = 4096;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    top = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 16));
  int n = 0;
  for (int fd = 0; fd < top; ++fd)
    if (fcntl(fd, F_GETFD) != -1)
      ++n;
  return n;
}

TDescriptorBudget::Plan TDescriptorBudget::PlanFor(int threads,
                                                   int perThread,
                                                   int reserved,
                                                   int most) {
  Plan plan;
  rlimit limit{};
  long cap = 1 << 20;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    cap = static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
  plan.Limit = static_cast<int>(cap);
  // What the walk may hold at once; its own `reserved` are open already.
  long free = cap - OpenNow() - kSpare + reserved;
  if (most > 0 && most < free) {
    free = most;
    plan.Limit = most;
  }
  // The start directory stays open through the walk.
  long left = free - reserved;
  if (left < perThread)
    return plan;
  long fit = left / (perThread + kSharedPerThread);
  plan.Threads = static_cast<int>(std::clamp<long>(fit, 1, std::max(threads, 1)));
  // More than a few thousand would only fill the kernel's tables.
  plan.Shared = static_cast<int>(std::min<long>(left - long{plan.Threads} * perThread, 4096));
  return plan;
}

bool TDescriptorBudget::TryTakeShared() {
  int held = sharedHeld_.load(std::memory_order_relaxed);
  do {
    if (held >= shared_)
      return false;
  } while (!sharedHeld_.compare_exchange_weak(held, held + 1, std::memory_order_relaxed));
  return true;
}

void TDescriptorBudget::TakeOwn() {
  held_.fetch_add(1, std::memory_order_relaxed);
}

TWalkFd TWalkFd::Own(TDescriptorBudget& budget, int fd) {
  TWalkFd owned;
  owned.budget_ = &budget;
  owned.fd_ = fd;
  budget.TakeOwn();
  return owned;
}

TWalkFd TWalkFd::SharedDup(TDescriptorBudget& budget, int fd) {
  TWalkFd owned;
  if (!budget.TryTakeShared())
    return owned;
  int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) {
    budget.GiveShared();
    return owned;
  }
  owned.budget_ = &budget;
  owned.fd_ = copy;
  owned.shared_ = true;
  return owned;
}

TWalkFd& TWalkFd::operator=(TWalkFd&& other) noexcept {
  if (this != &other) {
    Reset();
    budget_ = other.budget_;
    fd_ = other.fd_;
    shared_ = other.shared_;
    other.fd_ = -1;
  }
  return *this;
}

bool TWalkFd::Share() {
  if (fd_ < 0 || shared_)
    return fd_ >= 0;
  if (!budget_->TryTakeShared())
    return false;
  budget_->GiveOwn();
  shared_ = true;
  return true;
}

void TWalkFd::Reset() {
  if (fd_ < 0)
    return;
  close(fd_);
  fd_ = -1;
  if (shared_)
    budget_->GiveShared();
  else
    budget_->GiveOwn();
  shared_ = false;
}

int OpenAtPatiently(int at, const char* name, int flags) {
  for (int attempt = 0;; ++attempt) {
    int fd = openat(at, name, flags);
    if (fd >= 0 || (errno != EMFILE && errno != ENFILE) || attempt == 50)
      return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
