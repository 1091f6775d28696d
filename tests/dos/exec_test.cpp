#include "dos/exec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

TEST(Exec, RunsByPathWithArgumentsAndReportsTheExit) {
  // The argument reaches the program as one word: nothing is re-split.
  dos::ExecResult result = dos::Exec("/bin/sh", {"-c", "test \"$0\" = 'a b;c' && exit 7", "a b;c"});
  EXPECT_TRUE(result.Started());
  EXPECT_EQ(result.ExitCode, 7);
  EXPECT_EQ(result.Signal, 0);
}

TEST(Exec, AMissingProgramIsNotStarted) {
  dos::ExecResult result = dos::Exec("/nonexistent/quarvel-shell");
  EXPECT_FALSE(result.Started());
  EXPECT_EQ(result.Error, ENOENT);
  EXPECT_EQ(dos::Exec("").Error, ENOENT);
}

TEST(ExecOnPath, LooksUpANameWithoutASlashOnThePath) {
  const struct {
    const char* program;
    int error;
  } cases[] = {
      {"sh", 0},
      {"/bin/sh", 0},
      {"quarvel-no-such-program", ENOENT},
      {"./sh", ENOENT},  // a slash: taken as a path
  };
  for (const auto& c : cases) {
    dos::ExecResult result = dos::ExecOnPath(c.program, {"-c", "exit 3"});
    EXPECT_EQ(result.Error, c.error) << c.program;
    EXPECT_EQ(result.ExitCode, c.error == 0 ? 3 : 0) << c.program;
  }
}

TEST(Exec, TheChildGetsCtrlCWhileTheCallerIgnoresIt) {
  dos::IgnoreInterrupts ignoring;
  dos::ExecResult result = dos::Exec("/bin/sh", {"-c", "kill -INT $$; exit 0"});
  EXPECT_TRUE(result.Started());
  EXPECT_EQ(result.Signal, SIGINT);
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

TEST(Exec, TheChildGetsTheFileSizeSignalWhileTheCallerIgnoresIt) {
  // The finder ignores SIGXFSZ so that its own writes fail instead; what it
  // runs keeps the usual handling.
  struct sigaction ignore {
  }, saved{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved);
  dos::ExecResult result = dos::Exec("/bin/sh", {"-c", "kill -XFSZ $$; exit 0"});
  sigaction(SIGXFSZ, &saved, nullptr);
  EXPECT_TRUE(result.Started());
  EXPECT_EQ(result.Signal, SIGXFSZ);
}

TEST(Exec, IgnoringEndsWithItsScope) {
  struct sigaction before {};
  sigaction(SIGQUIT, nullptr, &before);
  { dos::IgnoreInterrupts ignoring; }
  struct sigaction after {};
  sigaction(SIGQUIT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
