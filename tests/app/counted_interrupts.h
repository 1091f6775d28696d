#pragma once

#include <csignal>

namespace app_testing {

// Counts SIGINT and SIGQUIT in place of their handlers while it lives, and
// puts the handlers back afterwards.
class CountedInterrupts {
 public:
  CountedInterrupts() {
    struct sigaction counting {};
    counting.sa_handler = Count;
    sigemptyset(&counting.sa_mask);
    seen_ = 0;
    sigaction(SIGINT, &counting, &savedInt_);
    sigaction(SIGQUIT, &counting, &savedQuit_);
  }
  ~CountedInterrupts() {
    sigaction(SIGINT, &savedInt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
  }
  CountedInterrupts(const CountedInterrupts&) = delete;
  CountedInterrupts& operator=(const CountedInterrupts&) = delete;

  // How many came since it was made.
  static int Seen() { return seen_; }
  // Whether `signal` still reaches the counter, as no one put it back.
  static bool Counting(int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler == Count;
  }

 private:
  static void Count(int) { ++seen_; }

  static inline int seen_ = 0;
  struct sigaction savedInt_ {};
  struct sigaction savedQuit_ {};
};

}  // namespace app_testing
