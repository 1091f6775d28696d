/*
 * Checks the lookup of environment variables by name: COMSPEC has a chain of fallbacks, while the
 * other names tried give the host's value, or an empty string when unset.
 */
#include "dos/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/scoped_env.h"

namespace {

// Sets or unsets COMSPEC and SHELL for one case, restoring them after.
class EnvironmentTest : public testing::Test {
 protected:
  testing_support::ScopedEnv comspec_{"COMSPEC"};
  testing_support::ScopedEnv shell_{"SHELL"};
};

TEST_F(EnvironmentTest, ComspecFallsBackToTheShellThenBinSh) {
  struct Case {
    // nullopt stands for unset, which is not the same as empty: an unset COMSPEC falls through to
    // SHELL, while an empty one is returned as it is. An empty SHELL, though, counts as no shell.
    std::optional<std::string> comspec, shell;
    std::string expected;
  };
  const Case cases[] = {
      {"/usr/bin/zsh", "/bin/bash", "/usr/bin/zsh"},
      {std::nullopt, "/bin/bash", "/bin/bash"},
      {std::nullopt, std::nullopt, "/bin/sh"},
      {std::nullopt, "", "/bin/sh"},
      {"", "/bin/bash", ""},  // explicitly empty stays empty
  };
  for (const Case& c : cases) {
    comspec_.Set(c.comspec);
    shell_.Set(c.shell);
    EXPECT_EQ(dos::GetEnv("COMSPEC"), c.expected);
  }
}

TEST_F(EnvironmentTest, OtherNamesAreTheHostsOrEmpty) {
  setenv("QUARVEL_TEST_VALUE", "a b=c", 1);
  EXPECT_EQ(dos::GetEnv("QUARVEL_TEST_VALUE"), "a b=c");
  unsetenv("QUARVEL_TEST_VALUE");
  EXPECT_EQ(dos::GetEnv("QUARVEL_TEST_VALUE"), "");
  unsetenv("SHELL");
  EXPECT_EQ(dos::GetEnv("SHELL"), "");
}

}  // namespace
