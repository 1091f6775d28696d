#include "app/dos_shell.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/finder_app.h"
#include "counted_interrupts.h"
#include "dos/heap.h"
#include "hand_over_test.h"
#include "support/scoped_env.h"
#include "tv/app/program.h"
#include "tv/app/services.h"
#include "tv/driver/headless_display.h"
#include "tv/driver/headless_input.h"
#include "tv/views/desktop.h"
#include "tv/views/window.h"

namespace fs = std::filesystem;

namespace {

using app_testing::CountedInterrupts;
using app_testing::HandOverTest;

// Standard output goes to a file while it lives; Take gives what came.
class CapturedStdout {
 public:
  explicit CapturedStdout(const fs::path& file) : file_(file) {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
  ~CapturedStdout() { Restore(); }

  std::string Take() {
    Restore();
    std::ifstream in(file_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  void Restore() {
    if (saved_ < 0)
      return;
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    saved_ = -1;
  }

  fs::path file_;
  int saved_ = -1;
};

class DosShellTest : public HandOverTest {
 protected:
  DosShellTest() : HandOverTest("shell") {}

  fs::path Script(const std::string& name, const std::string& body, fs::perms perms) {
    fs::path path = dir_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, perms);
    return path;
  }

  // Runs the shell with COMSPEC set to `comspec`, the screen wiped first so
  // that only a full redraw brings it back. Returns what reached stdout.
  std::string RunWith(const std::string& comspec) {
    setenv("COMSPEC", comspec.c_str(), 1);
    WipeScreen();
    CapturedStdout out(dir_ / "stdout");
    RunCommandShell(app);
    return out.Take();
  }

 private:
  testing_support::ScopedEnv comspec_{"COMSPEC"};
};

TEST_F(DosShellTest, RunsTheInterpreterWithTheTerminalHandedOver) {
  fs::path script =
      Script("shell", "touch \"" + drivers.marker.string() + "\"\nprintf '[%s %s]' \"$0\" \"$#\"\n",
             fs::perms::owner_all);
  std::string out = RunWith(script.string());
  // The text has a line of its own, in the word the shell takes; the
  // interpreter runs by its path, with no arguments, after it.
  EXPECT_EQ(out, "Type exit to return...\n[" + script.string() + " 0]");
  EXPECT_TRUE(fs::exists(drivers.marker));
  EXPECT_EQ(drivers.log,
            (std::vector<std::string>{"input off", "display off", "display on after the child",
                                      "input on after the child"}));
  ExpectBackAsBefore();
}

TEST_F(DosShellTest, InAFilesDirectoryTheInterpreterStartsThereAndTheFinderStays) {
  fs::create_directories(dir_ / "files" / "sub");
  fs::path script =
      Script("shell", "pwd > \"" + drivers.marker.string() + "\"\n", fs::perms::owner_all);
  setenv("COMSPEC", script.c_str(), 1);
  std::string before = fs::current_path().string();
  WipeScreen();
  {
    CapturedStdout out(dir_ / "stdout");
    RunCommandShell(app, (dir_ / "files" / "sub").string());
    EXPECT_EQ(out.Take(), "Type exit to return...\n");
  }
  std::ifstream in(drivers.marker);
  std::string shown;
  std::getline(in, shown);
  EXPECT_EQ(shown, fs::canonical(dir_ / "files" / "sub").string());
  EXPECT_EQ(fs::current_path().string(), before);
  ExpectBackAsBefore();
}

TEST_F(DosShellTest, ADirectoryThatIsGoneIsSaidSoAndNothingRuns) {
  fs::path script =
      Script("shell", "touch \"" + drivers.marker.string() + "\"\n", fs::perms::owner_all);
  setenv("COMSPEC", script.c_str(), 1);
  std::string gone = (dir_ / "gone").string();
  std::vector<std::string> shown;
  drivers.input.OnEmpty = [&] {
    shown = drivers.display.Rows();
    drivers.input.PushKey(tv::kbEnter);
  };
  WipeScreen();
  {
    CapturedStdout out(dir_ / "stdout");
    RunCommandShell(app, gone);
  }
  drivers.input.OnEmpty = nullptr;
  EXPECT_FALSE(fs::exists(drivers.marker));
  std::string screen;
  for (const std::string& row : shown)
    screen += row + "\n";
  EXPECT_NE(screen.find("Cannot open a shell in"), std::string::npos) << screen;
  EXPECT_NE(screen.find("such file or directory."), std::string::npos) << screen;
  ExpectBackAsBefore();
}

TEST_F(DosShellTest, AnInterpreterThatCannotStartIsNamedWithTheReason) {
  fs::path notExecutable = Script("plain", "touch \"" + drivers.marker.string() + "\"\n",
                                  fs::perms::owner_read | fs::perms::owner_write);
  // The lines of the message as its box breaks them; none for an empty
  // COMSPEC, which runs nothing and says nothing.
  struct Case {
    std::string comspec;
    std::string reason;
  };
  const Case cases[] = {
      {"", ""},
      {(dir_ / "missing").string(), "no such file."},
      {notExecutable.string(), "it is not executable."},
      {dir_.string(), "it is a directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("COMSPEC=" + c.comspec);
    drivers.log.clear();
    std::vector<std::string> shown;
    drivers.input.OnEmpty = [&] {
      shown = drivers.display.Rows();
      drivers.input.PushKey(tv::kbEnter);
    };
    EXPECT_EQ(RunWith(c.comspec), "Type exit to return...\n");
    drivers.input.OnEmpty = nullptr;
    EXPECT_FALSE(fs::exists(drivers.marker));
    EXPECT_EQ(drivers.log,
              (std::vector<std::string>{"input off", "display off", "display on", "input on"}));
    if (c.reason.empty()) {
      EXPECT_TRUE(shown.empty());  // no box waited for an answer
    } else {
      std::string screen;
      for (const std::string& row : shown)
        screen += row + "\n";
      for (const std::string& line :
           {std::string("Cannot run"), c.comspec, "(COMSPEC): " + c.reason})
        EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
    }
    // The box gone, the screen is as it was.
    ExpectBackAsBefore();
  }
}

TEST_F(DosShellTest, HeapExhaustionDuringTheHandOffStillBringsTheServicesBack) {
  // Reading a long COMSPEC needs more heap than is left.
  std::string comspec = (dir_ / std::string(4000, 'c')).string();
  setenv("COMSPEC", comspec.c_str(), 1);
  CapturedStdout out(dir_ / "stdout");
  drivers.log.reserve(16);
  std::int64_t limit = dos::HeapLimit();
  dos::SetHeapLimit(dos::HeapHeld() + 1024);
  bool threw = false;
  try {
    RunCommandShell(app);
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  dos::SetHeapLimit(limit);
  EXPECT_EQ(out.Take(), "Type exit to return...\n");
  // The event loop says that memory ran out, with events and video on.
  EXPECT_TRUE(threw);
  EXPECT_FALSE(drivers.display.Suspended());
  EXPECT_FALSE(drivers.input.Suspended());
  EXPECT_TRUE(tv::VideoActive());
  EXPECT_TRUE(tv::EventsActive());
  EXPECT_TRUE(tv::SysErrorActive());
}

TEST_F(DosShellTest, CtrlCAndCtrlBackslashReachOnlyTheInterpreter) {
  CountedInterrupts interrupts;

  // Signals sent to the finder while it waits are ignored...
  fs::path toParent = Script(
      "parent", "kill -INT $PPID\nkill -QUIT $PPID\ntouch \"" + drivers.marker.string() + "\"\n",
      fs::perms::owner_all);
  RunWith(toParent.string());
  EXPECT_TRUE(fs::exists(drivers.marker));
  EXPECT_EQ(interrupts.Seen(), 0);
  fs::remove(drivers.marker);

  // ...while the interpreter dies of its own; the finder comes back the same.
  fs::path toSelf = Script("self", "kill -INT $$\ntouch \"" + drivers.marker.string() + "\"\n",
                           fs::perms::owner_all);
  drivers.log.clear();
  EXPECT_EQ(RunWith(toSelf.string()), "Type exit to return...\n");
  EXPECT_FALSE(fs::exists(drivers.marker));
  ExpectBackAsBefore();

  // Afterwards the finder's own handling is back.
  EXPECT_TRUE(interrupts.Counting(SIGINT));
  EXPECT_TRUE(interrupts.Counting(SIGQUIT));
  raise(SIGINT);
  EXPECT_EQ(interrupts.Seen(), 1);
}

// Out of raw mode the terminal makes signals of Ctrl+C and Ctrl+\: from
// the moment the terminal is handed over until it is taken back, the
// finder ignores them.
TEST_F(DosShellTest, InterruptsAtEachSwitchOfTheTerminalAreIgnored) {
  fs::path script =
      Script("shell", "touch \"" + drivers.marker.string() + "\"\n", fs::perms::owner_all);
  ExpectInterruptsAtEachSwitchIgnored([&] { RunWith(script.string()); });
}

TEST_F(DosShellTest, TheMenuCommandRunsTheShellAndIsCleared) {
  fs::path script =
      Script("shell", "touch \"" + drivers.marker.string() + "\"\n", fs::perms::owner_all);
  setenv("COMSPEC", script.c_str(), 1);
  CapturedStdout out(dir_ / "stdout");
  tv::TEvent event;
  event.what = tv::evCommand;
  event.message.command = cmDosShell;
  app.HandleEvent(event);
  EXPECT_EQ(out.Take(), "Type exit to return...\n");
  EXPECT_TRUE(fs::exists(drivers.marker));
  EXPECT_EQ(event.what, tv::evNothing);
}

}  // namespace
