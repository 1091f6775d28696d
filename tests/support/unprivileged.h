#pragma once

// Runs a check where file permissions hold. As root, whom they do not
// stop, the whole process takes an unprivileged user's ids for the check
// (every thread: the kernel's ids are each thread's, and the C library
// changes them all), keeping root's as its saved ids to take back after.
// Not in a forked child: a test process has threads by then (the search's
// pool keeps its own), and a child forked from it holds their locks and
// condition variables with none of the threads, and may wait on them for
// ever.
#include <sys/prctl.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace unprivileged_detail {

// Root's ids again; the process may be dumped again, as before.
inline void TakeRootBack() {
  if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0)
    _exit(97);  // a test run on as nobody would tell nothing true
  prctl(PR_SET_DUMPABLE, 1);
}

}  // namespace unprivileged_detail

inline std::string RunUnprivileged(const std::function<std::string()>& body) {
  if (geteuid() != 0)
    return body();
  constexpr unsigned kNobody = 65534;
  if (setresgid(kNobody, kNobody, 0) != 0)
    return "could not take the unprivileged group";
  if (setresuid(kNobody, kNobody, 0) != 0) {
    unprivileged_detail::TakeRootBack();
    return "could not take the unprivileged user";
  }
  struct Back {
    ~Back() { unprivileged_detail::TakeRootBack(); }
  } back;
  return body();
}
