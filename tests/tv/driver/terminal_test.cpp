#include "tv/driver/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/pseudo_terminal.h"
#include "tv/core/job.h"
#include "tv/driver/headless_input.h"
#include "tv/driver/ncurses_input.h"

namespace tv {
namespace {

struct StartCase {
  const char* name;
  bool stdinTty;
  bool stdoutTty;
  const char* term;  // nullptr: unset
  int cols;
  int rows;
  std::string error;  // empty: the terminal opens
  int fileLimit = 0;  // the limit on open files (ulimit -n), or none
};

struct Outcome {
  std::string report;   // "ok" or the error
  std::string written;  // what reached the terminal
  bool echoAfter = false;
  int status = 0;  // of the child, as waitpid gives it
};

std::string ReadAll(int fd) {
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0)
      return out;
    out.append(buffer, static_cast<size_t>(n));
  }
}

// Opens the terminal in a child process on a fresh pseudo terminal, so the
// test's own terminal (if any) stays untouched; then closes it, or with
// `signal` set, dies of that signal. With `opened`, what it returns once
// the terminal is open is the report instead of "ok".
Outcome OpenInChild(const StartCase& c,
                    int signal = 0,
                    const std::function<std::string()>& opened = {}) {
  std::string slaveName;
  int master = testing_support::OpenPseudoTerminal(slaveName);
  EXPECT_GE(master, 0);
  int report[2];
  EXPECT_EQ(pipe(report), 0);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int slave = open(slaveName.c_str(), O_RDWR);
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(c.cols);
    ws.ws_row = static_cast<unsigned short>(c.rows);
    ioctl(slave, TIOCSWINSZ, &ws);
    int null = open("/dev/null", O_RDWR);
    dup2(c.stdinTty ? slave : null, STDIN_FILENO);
    dup2(c.stdoutTty ? slave : report[1], STDOUT_FILENO);
    if (c.term)
      setenv("TERM", c.term, 1);
    else
      unsetenv("TERM");
    int reportFd = report[1];
    if (c.fileLimit > 0) {
      // Only the terminal and the report are open: the report as the
      // standard error.
      dup2(report[1], STDERR_FILENO);
      reportFd = STDERR_FILENO;
      close_range(3, ~0U, 0);
      rlimit limit{static_cast<rlim_t>(c.fileLimit), static_cast<rlim_t>(c.fileLimit)};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    std::string error;
    bool ok = OpenTerminal(error);
    if (ok && signal)
      raise(signal);
    std::string text = !ok ? error : opened ? opened() : "ok";
    CloseTerminal();
    ssize_t ignored = write(reportFd, text.data(), text.size());
    (void)ignored;
    _exit(0);
  }
  close(report[1]);
  Outcome outcome;
  std::string text = ReadAll(report[0]);
  close(report[0]);
  waitpid(pid, &outcome.status, 0);
  outcome.report = text;
  termios modes;
  outcome.echoAfter = tcgetattr(master, &modes) == 0 && (modes.c_lflag & ECHO);
  // The child is gone; what it wrote is still buffered in the master side.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  outcome.written = ReadAll(master);
  close(master);
  return outcome;
}

// Mouse reporting went on and off again, then the alternate screen was left.
void ExpectRestored(const std::string& written) {
  size_t on = written.find("\x1B[?1000h");
  size_t off = written.find("\x1B[?1000l");
  ASSERT_NE(on, std::string::npos);
  ASSERT_NE(off, std::string::npos);
  EXPECT_LT(on, off);
  EXPECT_NE(written.find("\x1B[?1049l", off), std::string::npos);
}

TEST(TerminalTest, StartUpChecks) {
  const std::string small = "the terminal is ";
  const std::vector<StartCase> cases = {
      {"fits", true, true, "xterm", 80, 25, ""},
      {"smallest", true, true, "xterm", kMinTerminalWidth, kMinTerminalHeight, ""},
      {"input not a tty", false, true, "xterm", 80, 25, "standard input is not a terminal"},
      {"output not a tty", true, false, "xterm", 80, 25, "standard output is not a terminal"},
      {"TERM unset", true, true, nullptr, 80, 25, "TERM is not set"},
      {"TERM empty", true, true, "", 80, 25, "TERM is not set"},
      {"TERM unknown", true, true, "no-such-terminal", 80, 25,
       "unknown terminal type 'no-such-terminal' (TERM)"},
      {"no cursor motion", true, true, "dumb", 80, 25,
       "terminal type 'dumb' cannot place the cursor"},
      {"too narrow", true, true, "xterm", 63, 25, small + "63x25; at least 64x18 is needed"},
      {"too low", true, true, "xterm", 80, 17, small + "80x17; at least 64x18 is needed"},
      // Too few descriptors for what the terminal's set-up opens.
      {"ulimit -n 5", true, true, "xterm", 80, 25,
       "too few file descriptors: the limit (ulimit -n) is 5", 5},
      {"ulimit -n 4", true, true, "xterm", 80, 25,
       "too few file descriptors: the limit (ulimit -n) is 4", 4},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = OpenInChild(c);
    EXPECT_TRUE(WIFEXITED(outcome.status));
    EXPECT_TRUE(outcome.echoAfter);  // the terminal's modes are back
    if (c.error.empty()) {
      EXPECT_EQ(outcome.report, "ok");
      ExpectRestored(outcome.written);
    } else {
      EXPECT_EQ(outcome.report, c.error);
      // A refused start draws nothing at all.
      if (c.stdoutTty) {
        EXPECT_EQ(outcome.written, "");
      }
    }
  }
}

// Killed from outside, the program still leaves the terminal usable, and
// dies of the signal as it would have without the handlers.
TEST(TerminalTest, FatalSignalsRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    Outcome outcome = OpenInChild({"", true, true, "xterm", 80, 25, ""}, sig);
    ASSERT_TRUE(WIFSIGNALED(outcome.status));
    EXPECT_EQ(WTERMSIG(outcome.status), sig);
    EXPECT_EQ(outcome.report, "");
    EXPECT_TRUE(outcome.echoAfter);
    ExpectRestored(outcome.written);
  }
}

// The handler of the fatal signals, as installed, called as the system
// would call it.
void CallFatalHandler(int sig, int code) {
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  siginfo_t info{};
  info.si_signo = sig;
  info.si_code = code;
  now.sa_sigaction(sig, &info, nullptr);
}

// A handler that returns must leave errno as the interrupted code had it,
// even when what it does to give the terminal back fails.
TEST(TerminalTest, TheFatalHandlerKeepsErrno) {
  Outcome outcome = OpenInChild({"", true, true, "xterm", 80, 25, ""}, 0, [] {
    // Every write to the terminal and every change of its modes fails.
    int saved = dup(STDOUT_FILENO);
    int readOnly = open("/dev/null", O_RDONLY);
    dup2(readOnly, STDOUT_FILENO);
    errno = EDOM;
    // A signal whose default action is to go on: the handler returns.
    CallFatalHandler(SIGWINCH, SI_USER);
    int after = errno;
    dup2(saved, STDOUT_FILENO);
    return after == EDOM ? std::string("kept") : std::string(strerror(after));
  });
  EXPECT_EQ(outcome.report, "kept");
}

// In raw mode the terminal makes no signal of Ctrl+C or Ctrl+\; one that
// the terminal sends all the same was typed while a child had the
// terminal, and ends nothing. Sent by a program, it ends the program.
TEST(TerminalTest, InterruptKeysFromTheTerminalInRawModeAreLateKeys) {
  for (int sig : {SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    Outcome late = OpenInChild({"", true, true, "xterm", 80, 25, ""}, 0, [sig] {
      CallFatalHandler(sig, SI_KERNEL);
      return std::string("went on");
    });
    EXPECT_TRUE(WIFEXITED(late.status));
    EXPECT_EQ(late.report, "went on");
    Outcome sent = OpenInChild({"", true, true, "xterm", 80, 25, ""}, 0, [sig] {
      CallFatalHandler(sig, SI_USER);
      return std::string("went on");
    });
    ASSERT_TRUE(WIFSIGNALED(sent.status));
    EXPECT_EQ(WTERMSIG(sent.status), sig);
    EXPECT_TRUE(sent.echoAfter);
  }
}

// A job's thread that wakes the loop ends the terminal's wait for a key,
// which would otherwise last for ever; once the terminal is closed a wake
// writes nowhere.
TEST(TerminalTest, AJobsWakeEndsTheWaitForAKey) {
  Outcome outcome = OpenInChild({"", true, true, "xterm", 80, 25, ""}, 0, [] {
    TNcursesInput input;
    std::thread job([] { TJob::Wake(); });
    TEvent event;
    bool got = input.GetEvent(event, -1);
    job.join();
    return got ? std::string("an event") : std::string("woken");
  });
  EXPECT_EQ(outcome.report, "woken");
}

// A wake that a job's thread began as the terminal closed may still write
// its byte: the descriptor it writes to stays the wake's own, never one a
// file opened afterwards is given, and the terminal opened again uses it.
TEST(TerminalTest, AClosedTerminalKeepsItsWakeDescriptorFromFilesOpenedAfter) {
  Outcome outcome = OpenInChild({"", true, true, "xterm", 80, 25, ""}, 0, [] {
    int wake = TerminalWakeFd();
    CloseTerminal();
    int file = open("/dev/null", O_RDONLY);
    struct stat st {};
    bool stillPipe = fstat(wake, &st) == 0 && S_ISFIFO(st.st_mode);
    bool apart = file != wake;
    close(file);
    std::string error;
    bool again = OpenTerminal(error) && TerminalWakeFd() == wake;
    return std::string(stillPipe ? "pipe" : "gone") + (apart ? " apart" : " reused") +
           (again ? " again" : " lost");
  });
  EXPECT_EQ(outcome.report, "pipe apart again");
}

// The headless input stands in for the terminal's wait in the same way; a
// wake that came before the wait is not lost, and is taken by it.
TEST(HeadlessInputTest, AJobsWakeEndsTheWaitAsPoll) {
  constexpr int kDay = 24 * 60 * 60 * 1000;
  THeadlessInput input;
  EXPECT_FALSE(input.WaitAsPoll(0));
  std::thread job([] { TJob::Wake(); });
  EXPECT_TRUE(input.WaitAsPoll(kDay));
  job.join();
  TJob::Wake();
  EXPECT_TRUE(input.WaitAsPoll(kDay));
  EXPECT_FALSE(input.WaitAsPoll(0));
}

}  // namespace
}  // namespace tv
