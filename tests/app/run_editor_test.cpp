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
#include "tv/views/status_line.h"
#include "tv/views/window.h"

namespace fs = std::filesystem;

namespace {

using app_testing::CountedInterrupts;
using testing_support::ScopedEnv;

TEST(EditorCommand, VisualElseEditorElseVi) {
  using Value = std::optional<std::string>;
  using Words = std::vector<std::string>;
  // A file name that a shell would take apart: it is never part of a script.
  const std::string f = "/tmp/a dir/it's $HOME; `x`.txt";
  // How /bin/sh runs `value` on the file.
  auto shell = [&](const std::string& value) -> Words {
    return {"/bin/sh", "-c", value + " \"$@\"", value, f};
  };
  const struct {
    Value visual, editor;
    Words command;
  } cases[] = {
      // Plain values: split on blanks, run directly.
      {std::nullopt, std::nullopt, {"vi", f}},
      {"vim", "nano", {"vim", f}},
      {std::nullopt, "nano -w", {"nano", "-w", f}},
      {"", "nano", {"nano", f}},
      {" \t ", "ed", {"ed", f}},
      {"  code  --wait\t-n ", std::nullopt, {"code", "--wait", "-n", f}},
      {"/usr/bin/vim.basic", std::nullopt, {"/usr/bin/vim.basic", f}},
      {"", "", {"vi", f}},
      // Shell quoting and other shell characters: through the shell.
      {"\"/opt/my ed\" --wait", std::nullopt, shell("\"/opt/my ed\" --wait")},
      {"'/opt/my ed'", std::nullopt, shell("'/opt/my ed'")},
      {"/opt/my\\ ed", std::nullopt, shell("/opt/my\\ ed")},
      {"emacs -nw '+3'", std::nullopt, shell("emacs -nw '+3'")},
      {"$HOME/bin/ed", std::nullopt, shell("$HOME/bin/ed")},
      {"vim -c 'set tw=72'", std::nullopt, shell("vim -c 'set tw=72'")},
      {"TERM=xterm vim", std::nullopt, shell("TERM=xterm vim")},
      {"ed; rm -i", std::nullopt, shell("ed; rm -i")},
      {"~/bin/ed", std::nullopt, shell("~/bin/ed")},
      {std::nullopt, "nano `which x`", shell("nano `which x`")},
  };
  for (const auto& c : cases) {
    ScopedEnv visual("VISUAL", c.visual);
    ScopedEnv editor("EDITOR", c.editor);
    EXPECT_EQ(EditorCommand(f), c.command)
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
  ScopedEnv visual("VISUAL", Editor().string());
  ExpectInterruptsAtEachSwitchIgnored([&] { Edit("/tmp/x.txt"); });
}

// An editor whose path holds a blank is named with shell quoting; the file
// reaches it as one argument, whatever its name holds.
TEST_F(RunEditorTest, AQuotedEditorRunsThroughTheShell) {
  fs::path spaced = dir_ / "my ed";
  fs::rename(Editor(), spaced);
  const std::string file = "/tmp/a dir/it's $HOME; `x`.txt";
  const std::string values[] = {
      "\"" + spaced.string() + "\" --wait",
      "'" + spaced.string() + "' --wait",
      "QUARVEL_SEEN=1 \"" + spaced.string() + "\" --wait",
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    fs::remove(drivers.marker);
    ScopedEnv visual("VISUAL", value);
    Edit(file);
    EXPECT_TRUE(fs::exists(drivers.marker));
    EXPECT_EQ(ArgsSeen(), (std::vector<std::string>{"--wait", file}));
    ExpectBackAsBefore();
  }
}

// How an editor ended is said on the status line when it is anything but
// a plain end, until the next key.
TEST_F(RunEditorTest, AnEditorThatFailsOrIsKilledIsSaidSo) {
  const struct {
    std::string body;
    std::string hint;
  } cases[] = {
      {"exit 0\n", ""},
      {"exit 3\n", "Editor ended with code 3"},
      {"kill -TERM $$\n", "Editor ended by SIGTERM"},
      {"kill -KILL $$\n", "Editor ended by SIGKILL"},
      {"kill -SEGV $$\n", "Editor ended by SIGSEGV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    ScopedEnv visual("VISUAL", Editor(c.body).string());
    Edit("/tmp/x.txt");
    EXPECT_EQ(tv::TProgram::StatusLine->Hint(), c.hint);
    if (c.hint.empty()) {
      ExpectBackAsBefore();
    } else {
      std::string statusRow = drivers.display.Rows().back();
      EXPECT_NE(statusRow.find(c.hint), std::string::npos) << statusRow;
    }
    tv::TProgram::StatusLine->SetHint("");
  }
  // A quoted name that names no program: the shell's own code for it.
  ScopedEnv visual("VISUAL", "'" + (dir_ / "no such editor").string() + "'");
  Edit("/tmp/x.txt");
  EXPECT_EQ(tv::TProgram::StatusLine->Hint(), "Editor ended with code 127");
  tv::TProgram::StatusLine->SetHint("");
}

}  // namespace
