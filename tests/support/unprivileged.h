#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

// Runs checks that need a user whom permissions bind; the tests run as
// root, so the checks run in a child that gives up root first.
inline void AsUnprivileged(const std::function<void()>& checks) {
  if (geteuid() != 0) {
    checks();
    return;
  }
  EXPECT_EXIT(
      {
        if (setgid(65534) != 0 || setuid(65534) != 0)
          _exit(2);
        checks();
        _exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}
