#include "dos/exec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>

#include "support/pseudo_terminal.h"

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

// Runs `script` by Exec in a child process that leads a process group of
// its own, as a job of a shell with job control, so that a stop by SIGTSTP
// takes effect (in a group without a parent outside it, one that the
// kernel calls orphaned, it would not). Gives the child's exit code: the
// script's exit code, or 100 + the signal that ended it; -1 when Exec was
// still waiting after 20 seconds.
int ExecInAJob(const std::string& script) {
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    // No terminal: whose foreground it is counts for nothing.
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dos::ExecResult result = dos::Exec("/bin/sh", {"-c", script});
    _exit(!result.Started() ? 99 : result.Signal ? 100 + result.Signal : result.ExitCode);
  }
  setpgid(job, job);
  int status = 0;
  for (int waited = 0; waitpid(job, &status, WNOHANG) == 0; waited += 10) {
    if (waited >= 20000) {
      kill(-job, SIGKILL);
      waitpid(job, &status, 0);
      return -1;
    }
    usleep(10000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// A program that stops only itself, as an editor whose suspend reaches
// only its own process, goes on at once; the wait does not hang.
TEST(Exec, AChildThatStopsItselfGoesOn) {
  const struct {
    const char* script;
    int code;
  } cases[] = {
      {"kill -TSTP $$; exit 3", 3},
      {"kill -STOP $$; exit 4", 4},
      {"kill -TSTP $$; kill -TSTP $$; kill -STOP $$; exit 5", 5},
      // Continued, it can still be ended by a signal of its own.
      {"kill -TSTP $$; kill -TERM $$", 100 + SIGTERM},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExecInAJob(c.script), c.code) << c.script;
}

// A child that took the terminal for a process group of its own and ended
// without giving it back (a shell with job control, killed) leaves it to
// the caller's group again: else the program that handed the terminal
// over could no longer use it.
TEST(Exec, TheTerminalLeftToAGroupThatIsGoneComesBack) {
  std::string slaveName;
  int master = testing_support::OpenPseudoTerminal(slaveName);
  ASSERT_GE(master, 0);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int slave = open(slaveName.c_str(), O_RDWR);
    dup2(slave, STDIN_FILENO);
    dos::ExecResult result = dos::ExecOnPath(
        "perl",
        {"-MPOSIX", "-e", "$SIG{TTOU} = 'IGNORE'; setpgid(0, 0); tcsetpgrp(0, getpgrp());"});
    if (!result.Started() || result.ExitCode != 0)
      _exit(2);
    _exit(tcgetpgrp(STDIN_FILENO) == getpgrp() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: perl did not run; 1: the terminal stayed with it";
}

// Waits at most 20 seconds for `pid` to change state as `options` asks
// (WUNTRACED: also to stop); false when it did not.
bool AwaitChange(pid_t pid, int& status, int options) {
  for (int waited = 0; waited < 20000; waited += 10) {
    if (waitpid(pid, &status, options | WNOHANG) == pid)
      return true;
    usleep(10000);
  }
  return false;
}

// A job put in the background whose child reads the terminal: the job
// stops for it, and once in the foreground again it goes on with its
// child to the end, although the report of the child's stop reaches the
// caller only then.
TEST(Exec, AJobInTheBackgroundWaitsForTheTerminalWithItsChild) {
  std::string slaveName;
  int master = testing_support::OpenPseudoTerminal(slaveName);
  ASSERT_GE(master, 0);
  std::string file = "/tmp/quarvel-exec-read-" + std::to_string(getpid());
  pid_t shell = fork();
  if (shell == 0) {
    // As a user's shell: the session and the terminal's foreground.
    setsid();
    int slave = open(slaveName.c_str(), O_RDWR);
    dup2(slave, STDIN_FILENO);
    pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      dos::ExecResult result =
          dos::Exec("/bin/sh", {"-c", "read line; echo \"$line\" > \"$0\"", file});
      _exit(result.Started() && result.ExitCode == 0 ? 0 : 1);
    }
    setpgid(job, job);
    int status = 0;
    // The job stops once its child has read from the background...
    if (!AwaitChange(job, status, WUNTRACED) || !WIFSTOPPED(status)) {
      kill(-job, SIGKILL);
      _exit(2);
    }
    // ...and, brought to the foreground, goes on to its end.
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, job);
    kill(-job, SIGCONT);
    if (!AwaitChange(job, status, 0)) {
      kill(-job, SIGKILL);
      _exit(3);
    }
    _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 4);
  }
  // The line the child reads, once it reads in the foreground.
  usleep(100000);
  ASSERT_EQ(write(master, "typed\n", 6), 6);
  int status = 0;
  waitpid(shell, &status, 0);
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "2: the job did not stop with its child; 3: it did not end; 4: it failed";
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "typed");
  unlink(file.c_str());
}

}  // namespace
