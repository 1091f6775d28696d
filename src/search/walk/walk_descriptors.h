#pragma once

// The descriptors of a walk: every one it holds is a TWalkFd, counted in
// the walk's one TDescriptorBudget.
//
// The budget is what the process really has free when the walk starts:
// the limit on open files, less the descriptors already open and a few
// kept for the rest of the program; or less, where the walk is given a
// budget of its own. Each walking thread is given its own
// few (the directory it reads and the one it opens next), so that a thread
// can always go on; the rest are shared, and a shared one is only taken
// when there is room: a directory kept open for its subdirectories, or a
// directory lent to another thread to stat its files. When none is free the
// walk does without (it opens a subdirectory again from the start, or stats
// in place); it never fails a directory for want of one.

#include <atomic>

class TDescriptorBudget {
 public:
  // What a search of `threads` threads may hold, from what is free now.
  struct Plan {
    int Threads = 0;  // 0: the limit leaves too few for even one thread
    int Shared = 0;
    // The limit that left too few: the process's on open files, or the
    // walk's own `most` where that is lower; for the words.
    int Limit = 0;
  };
  // Descriptors a thread needs for itself: the directory it reads and the
  // next one it opens, and `extra` for what its visitor opens.
  static int PerThread(int extra) { return 2 + extra; }
  // `reserved`: descriptors the walk holds anyway (its start directory),
  // open already; `most`: the most it may hold at once, those included
  // (0: as many as the process has free).
  static Plan PlanFor(int threads, int perThread, int reserved, int most = 0);
  // Descriptors open in the process now.
  static int OpenNow();

  void SetShared(int shared) { shared_ = shared; }
  // One of the shared descriptors, when one is free.
  bool TryTakeShared();
  void GiveShared() { sharedHeld_.fetch_sub(1, std::memory_order_relaxed); }
  // A thread's own: always there, by the plan.
  void TakeOwn();
  void GiveOwn() { held_.fetch_sub(1, std::memory_order_relaxed); }
  // Descriptors held now, own and shared.
  int Held() const {
    return held_.load(std::memory_order_relaxed) + sharedHeld_.load(std::memory_order_relaxed);
  }

 private:
  int shared_ = 0;
  std::atomic<int> sharedHeld_{0};
  std::atomic<int> held_{0};  // a thread's own, and the start's
};

// Owns one descriptor of the walk and its place in the budget: closed and
// given back when it goes.
class TWalkFd {
 public:
  TWalkFd() = default;
  // Takes `fd` (>= 0) as one of a thread's own.
  static TWalkFd Own(TDescriptorBudget& budget, int fd);
  // A duplicate of `fd` as a shared descriptor; empty when none is free.
  static TWalkFd SharedDup(TDescriptorBudget& budget, int fd);

  TWalkFd(TWalkFd&& other) noexcept { *this = std::move(other); }
  TWalkFd& operator=(TWalkFd&& other) noexcept;
  TWalkFd(const TWalkFd&) = delete;
  TWalkFd& operator=(const TWalkFd&) = delete;
  ~TWalkFd() { Reset(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Makes an own descriptor a shared one, to outlive the thread's use of
  // it; false (and it stays own) when no shared one is free.
  bool Share();
  void Reset();

 private:
  TDescriptorBudget* budget_ = nullptr;
  int fd_ = -1;
  bool shared_ = false;
};

// openat that waits a little when the process has no descriptor free
// (another part of the program may be holding one for a moment) before it
// gives up with EMFILE or ENFILE.
int OpenAtPatiently(int at, const char* name, int flags);
