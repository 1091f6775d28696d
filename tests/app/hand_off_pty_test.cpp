// The terminal handed to a child program and taken back, on a real
// (pseudo) terminal under a stream of Ctrl+C and Ctrl+\ bytes: at no
// moment may one of them end the finder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/dos_shell.h"
#include "app/finder_app.h"
#include "app/run_editor.h"
#include "support/pseudo_terminal.h"
#include "tv/app/services.h"
#include "tv/driver/ncurses_display.h"
#include "tv/driver/ncurses_input.h"
#include "tv/driver/terminal.h"

namespace {

constexpr int kHandOffs = 150;

// In a child process whose controlling terminal is the pseudo terminal
// `slaveName`: the finder on the real back ends, handing the terminal to
// the shell and to the editor (both /bin/true) again and again. Tells
// `ready` once the terminal is in raw mode; ends with 0 when all went by.
[[noreturn]] void HandOffsInChild(const std::string& slaveName, int ready) {
  setsid();
  int slave = open(slaveName.c_str(), O_RDWR);
  if (slave < 0)
    _exit(3);
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  ioctl(slave, TIOCSWINSZ, &ws);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  close(slave);
  setenv("TERM", "xterm", 1);
  setenv("COMSPEC", "/bin/true", 1);
  setenv("VISUAL", "/bin/true", 1);
  std::string error;
  if (!tv::OpenTerminal(error))
    _exit(4);
  tv::TNcursesDisplay display;
  tv::TNcursesInput input;
  tv::InstallDrivers(&display, &input);
  auto* app = new TFinderApp();
  if (write(ready, "r", 1) != 1)
    _exit(5);
  for (int i = 0; i < kHandOffs; ++i) {
    RunCommandShell(*app);
    RunEditor(*app, "/tmp/quarvel-no-such-file.txt");
    // What the event loop would read as keys: gone, so that the stream
    // keeps coming.
    tcflush(STDIN_FILENO, TCIFLUSH);
  }
  // The terminal stays in raw mode to the end: the stream may go on.
  _exit(0);
}

TEST(HandOffPty, AStreamOfInterruptKeysNeverEndsTheFinder) {
  std::string slaveName;
  int master = testing_support::OpenPseudoTerminal(slaveName);
  ASSERT_GE(master, 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    close(ready[0]);
    HandOffsInChild(slaveName, ready[1]);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the finder did not start";
  close(ready[0]);

  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  const std::string keys(64, '\x03');
  const std::string quits(64, '\x1c');
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  int status = 0;
  bool ended = false;
  for (int round = 0; !ended && std::chrono::steady_clock::now() < deadline; ++round) {
    const std::string& burst = round % 2 ? quits : keys;
    ssize_t ignored = write(master, burst.data(), burst.size());
    (void)ignored;
    // What the finder draws must be read, or it would block writing it.
    char buffer[4096];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
    pollfd p{master, POLLIN, 0};
    poll(&p, 1, 1);
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(master);
  ASSERT_TRUE(ended) << "the hand-offs did not end";
  EXPECT_FALSE(WIFSIGNALED(status)) << "ended by " << strsignal(WTERMSIG(status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
