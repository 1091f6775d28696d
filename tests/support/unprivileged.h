#pragma once

// Runs a check where file permissions hold. As root, whom they do not
// stop, it runs in a forked child that has given up its privileges; the
// child sends back the text that the check gives, so that the test
// compares texts and a failure shows what the child saw.
#include <unistd.h>

#include <functional>
#include <string>

#include "support/child_text.h"

inline std::string RunUnprivileged(const std::function<std::string()>& body) {
  if (geteuid() != 0)
    return body();
  return ChildText([&]() -> std::string {
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(99);
    return body();
  });
}
