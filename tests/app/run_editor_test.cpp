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
#include "counted_interrupts.h"
#include "dialogs/edit_file.h"
#include "hand_over_test.h"
#include "support/scoped_env.h"
#include "tv/app/services.h"
#include "tv/views/desktop.h"
#include "tv/views/static_text.h"
#include "tv/views/window.h"

namespace fs = std::filesystem;

namespace {

using app_testing::CountedInterrupts;
using testing_support::ScopedEnv;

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

class RunEditorTest : public app_testing::HandOverTest {
 protected:
  RunEditorTest() : HandOverTest("editor") {}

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
    WipeScreen();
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

  ScopedEnv editor_{"EDITOR", std::nullopt};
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

TEST_F(RunEditorTest, CtrlCAndCtrlBackslashReachOnlyTheEditor) {
  CountedInterrupts interrupts;
  ScopedEnv visual("VISUAL", Editor("kill -INT $PPID\nkill -QUIT $PPID\n").string());
  Edit("/tmp/x.txt");
  EXPECT_TRUE(fs::exists(drivers.marker));
  EXPECT_EQ(interrupts.Seen(), 0);
  EXPECT_TRUE(interrupts.Counting(SIGINT));
  ExpectBackAsBefore();
}

TEST_F(RunEditorTest, InterruptsAtEachSwitchOfTheTerminalAreIgnored) {
  CountedInterrupts interrupts;
  ScopedEnv visual("VISUAL", Editor().string());
  drivers.interruptsAtSwitch = true;
  Edit("/tmp/x.txt");
  drivers.interruptsAtSwitch = false;
  EXPECT_TRUE(fs::exists(drivers.marker));
  EXPECT_EQ(interrupts.Seen(), 0);
  EXPECT_TRUE(interrupts.Counting(SIGINT));
  EXPECT_TRUE(interrupts.Counting(SIGQUIT));
  ExpectBackAsBefore();
}

}  // namespace
