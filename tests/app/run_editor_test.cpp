// The user's editor on a found file: which program, its arguments, the
// terminal handed over and back, and an editor that cannot be started.
#include "app/run_editor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/finder_app.h"
#include "dialogs/edit_file.h"
#include "fixed_readings.h"
#include "shell_drivers.h"
#include "tv/app/services.h"
#include "tv/views/desktop.h"
#include "tv/views/static_text.h"
#include "tv/views/window.h"

namespace fs = std::filesystem;

namespace {

// Sets or unsets an environment variable for the life of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name))
      saved_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(saved_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value)
      setenv(name_, value->c_str(), 1);
    else
      unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(EditorCommand, VisualElseEditorElseViSplitOnBlanks) {
  using Value = std::optional<std::string>;
  const struct {
    Value visual, editor;
    std::vector<std::string> command;
  } cases[] = {
      {std::nullopt, std::nullopt, {"vi"}},
      {"vim", "nano", {"vim"}},
      {std::nullopt, "nano -w", {"nano", "-w"}},
      {"", "nano", {"nano"}},
      {" \t ", "ed", {"ed"}},
      {"  code  --wait\t-n ", std::nullopt, {"code", "--wait", "-n"}},
      {"emacs -nw '+3'", std::nullopt, {"emacs", "-nw", "'+3'"}},  // no shell quoting
      {"", "", {"vi"}},
  };
  for (const auto& c : cases) {
    ScopedEnv visual("VISUAL", c.visual);
    ScopedEnv editor("EDITOR", c.editor);
    EXPECT_EQ(EditorCommand(), c.command)
        << c.visual.value_or("(unset)") << " / " << c.editor.value_or("(unset)");
  }
}

class RunEditorTest : public ::testing::Test {
 protected:
  RunEditorTest() {
    char pattern[] = "/tmp/quarvel-editor-XXXXXX";
    dir_ = mkdtemp(pattern);
    drivers.marker = dir_ / "ran";
    app_testing::FixReadings(app);
    tv::TProgram::DeskTop->Insert(new tv::TWindow(tv::TRect(10, 4, 50, 12), "Information", 0));
    drivers.log.clear();
  }
  ~RunEditorTest() override { fs::remove_all(dir_); }

  // An editor that notes its arguments, one a line, and leaves the marker.
  fs::path Editor(const std::string& extra = "") {
    fs::path path = dir_ / "editor";
    std::ofstream(path) << "#!/bin/sh\n"
                        << extra << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                        << (dir_ / "args").string() << "\"\ntouch \"" << drivers.marker.string()
                        << "\"\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  std::vector<std::string> ArgsSeen() const {
    std::vector<std::string> args;
    std::ifstream in(dir_ / "args");
    for (std::string line; std::getline(in, line);)
      args.push_back(line);
    return args;
  }
  // Runs the editor on `file` through the application's command, the
  // screen wiped first so that only a full redraw brings it back.
  void Edit(const std::string& file) {
    before_ = drivers.display.Rows();
    std::vector<tv::TCell> blank(drivers.display.Size().x, tv::TCell{U'#', 0x07});
    for (int y = 0; y < drivers.display.Size().y; ++y)
      drivers.display.WriteCells({0, y}, blank.data(), static_cast<int>(blank.size()));
    EditFile(file);
  }
  // The text of the message box that runs now.
  static std::string MessageShown() {
    auto* box = dynamic_cast<tv::TGroup*>(tv::TProgram::DeskTop->Current);
    if (!box)
      return {};
    for (tv::TView* v : box->Subviews())
      if (auto* text = dynamic_cast<tv::TStaticText*>(v))
        return text->Text;
    return {};
  }
  void ExpectBackAsBefore() {
    EXPECT_EQ(drivers.display.Rows(), before_);
    EXPECT_TRUE(tv::VideoActive());
    EXPECT_TRUE(tv::EventsActive());
    EXPECT_TRUE(tv::SysErrorActive());
  }

  fs::path dir_;
  app_testing::ShellDrivers drivers;
  TFinderApp app;
  ScopedEnv editor_{"EDITOR", std::nullopt};

 private:
  std::vector<std::string> before_;
};

TEST_F(RunEditorTest, RunsTheEditorOnTheFileWithTheTerminalHandedOver) {
  ScopedEnv visual("VISUAL", Editor().string() + " -x  --flag");
  const std::string file = "/tmp/a dir/it's $HOME; `x`.txt";
  Edit(file);
  EXPECT_EQ(ArgsSeen(), (std::vector<std::string>{"-x", "--flag", file}));
  EXPECT_EQ(drivers.log,
            (std::vector<std::string>{"input off", "display off", "display on after the child",
                                      "input on after the child"}));
  ExpectBackAsBefore();
}

TEST_F(RunEditorTest, AnEditorThatCannotStartIsNamedWithTheReason) {
  fs::path plain = dir_ / "plain";
  std::ofstream(plain) << "#!/bin/sh\n";
  const struct {
    std::string editor;
    std::string message;
  } cases[] = {
      {(dir_ / "missing").string(),
       "Cannot start the editor " + (dir_ / "missing").string() + ": No such file or directory."},
      {plain.string(), "Cannot start the editor " + plain.string() + ": Permission denied."},
      {"quarvel-no-such-editor -w",
       "Cannot start the editor quarvel-no-such-editor: No such file or directory."},
  };
  for (const auto& c : cases) {
    ScopedEnv visual("VISUAL", c.editor);
    std::string message;
    drivers.input.OnEmpty = [&] {
      message = MessageShown();
      tv::THeadlessInput* input = &drivers.input;
      input->OnEmpty = nullptr;  // destroys this lambda: only locals from here
      input->PushKey(tv::kbEnter);
    };
    Edit("/tmp/x.txt");
    EXPECT_EQ(message, c.message);
    EXPECT_FALSE(fs::exists(drivers.marker));
    ExpectBackAsBefore();
  }
}

int interruptsSeen = 0;
void CountInterrupt(int) {
  ++interruptsSeen;
}

TEST_F(RunEditorTest, CtrlCAndCtrlBackslashReachOnlyTheEditor) {
  struct sigaction counting {};
  counting.sa_handler = CountInterrupt;
  sigemptyset(&counting.sa_mask);
  struct sigaction savedInt {
  }, savedQuit{};
  sigaction(SIGINT, &counting, &savedInt);
  sigaction(SIGQUIT, &counting, &savedQuit);
  interruptsSeen = 0;

  ScopedEnv visual("VISUAL", Editor("kill -INT $PPID\nkill -QUIT $PPID\n").string());
  Edit("/tmp/x.txt");
  EXPECT_TRUE(fs::exists(drivers.marker));
  EXPECT_EQ(interruptsSeen, 0);
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, CountInterrupt);
  ExpectBackAsBefore();

  sigaction(SIGINT, &savedInt, nullptr);
  sigaction(SIGQUIT, &savedQuit, nullptr);
}

}  // namespace
