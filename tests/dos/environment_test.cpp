#include "dos/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets COMSPEC and SHELL for one case, restoring them after.
class EnvironmentTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"COMSPEC", "SHELL"})
      if (const char* value = std::getenv(name))
        saved_.emplace_back(name, value);
  }
  void TearDown() override {
    unsetenv("COMSPEC");
    unsetenv("SHELL");
    for (auto& [name, value] : saved_)
      setenv(name.c_str(), value.c_str(), 1);
  }
  static void Put(const char* name, std::optional<std::string> value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(EnvironmentTest, ComspecFallsBackToTheShellThenBinSh) {
  struct Case {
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
    Put("COMSPEC", c.comspec);
    Put("SHELL", c.shell);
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
