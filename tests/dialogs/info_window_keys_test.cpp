// F3 and F4 in an active Information window act on its file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/info_window.h"
#include "dialogs/show_file_info.h"
#include "dialogs/viewer_window.h"
#include "support/editing_app.h"
#include "support/file_entries.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/core/clipboard.h"
#include "tv/views/desktop.h"
#include "tv/views/status_line.h"

using namespace tv;

namespace {

// The members are built in the order they are declared and destroyed in reverse, so the
// application goes before the drivers it runs on, and the files on disk outlast both. Keep that
// order.
class InfoWindowKeysTest : public ::testing::Test {
 protected:
  // The file really exists under the tree, which stands in as drive C, so a DOS path given to the
  // entry leads to a host path the tests can compare with. The entry itself ends with this method,
  // while the window stays open for the test.
  void SetUp() override {
    tree.Dir("docs");
    tree.File("docs/readme.txt", "read me\n");
    tree.MountAsC();
    auto entry = MakeEntry("readme.txt", "C:\\docs\\");
    ShowFileInfo(*entry);
  }
  // The quit command is queued behind the keys, so the loop handles them all and then returns.
  // Windows left open stay on the desktop, which lets a test call this again and carry on from
  // where it was.
  void Play(std::initializer_list<uint16_t> keys) {
    for (uint16_t key : keys)
      drivers.input.PushKey(key);
    drivers.input.PushCommand(cmQuit);
    app.Run();
  }

  TempTree tree;
  testing_support::HeadlessDrivers drivers;
  testing_support::EditingApp app;
};

TEST_F(InfoWindowKeysTest, F3ViewsItsFileInAWindowInFrontAndEscClosesIt) {
  Play({kbF3});
  auto* viewer = dynamic_cast<TViewerWindow*>(TProgram::DeskTop->Current);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Title, "readme.txt");
  EXPECT_FALSE(viewer->GetState(sfModal));
  EXPECT_EQ(drivers.display.Text(1, 2, 7), "read me");
  Play({kbEsc});
  // Once the viewer is closed, the Information window behind it must be the current one again.
  EXPECT_NE(dynamic_cast<TInfoWindow*>(TProgram::DeskTop->Current), nullptr);
  EXPECT_EQ(drivers.display.Text(57, 6, 10), "readme.txt");
}

TEST_F(InfoWindowKeysTest, TheTerminalsCursorStandsOnTheFilesName) {
  // No keys are sent: the loop handles just the quit command before the cursor is looked at.
  Play({});
  EXPECT_EQ(drivers.display.Text(57, 6, 10), "readme.txt");
  EXPECT_EQ(drivers.display.CursorPos(), (TPoint{57, 6}));
  // The cursor has a position although it is hidden.
  EXPECT_FALSE(drivers.display.CursorVisible());
}

TEST_F(InfoWindowKeysTest, TheViewersFirstLineHasTheTerminalsCursor) {
  Play({kbF3});
  EXPECT_EQ(drivers.display.Text(1, 2, 7), "read me");
  EXPECT_EQ(drivers.display.CursorPos(), (TPoint{1, 2}));
  Play({kbDown});  // scrolled: the first line shown keeps it
  EXPECT_EQ(drivers.display.CursorPos(), (TPoint{1, 2}));
  Play({kbEsc});
}

TEST_F(InfoWindowKeysTest, CtrlInsCopiesItsHostPathToTheClipboardAndSaysSo) {
  Play({kbCtrlIns});
  EXPECT_EQ(drivers.display.ClipboardBytes(), ClipboardSequence(tree.Path("docs/readme.txt")));
  EXPECT_EQ(TProgram::StatusLine->Hint(),
            "Sent to the terminal's clipboard: " + tree.Path("docs/readme.txt"));
  // Shown down to the file, however long the path.
  EXPECT_NE(drivers.display.Row(24).find("/docs/readme.txt "), std::string::npos)
      << drivers.display.Row(24);
}

// Either copy key sends the path; one that holds a line end or a control
// byte goes in the shell's $'...' quoting, and the status line says so and
// shows the path as it is, a ~ too.
TEST(InfoWindowCopy, EitherKeySendsThePathQuotedWhereItHoldsAControlByte) {
  // The doubled backslashes in the second column are real characters: a newline in the name is
  // sent as a backslash and an n.
  const struct {
    const char* name;
    const char* sent;  // after the tree's docs/ directory
    const char* said;  // the status line's words before the path
  } files[] = {
      {"plain.txt", "plain.txt", "Sent to the terminal's clipboard: "},
      {"a~b~c.txt", "a~b~c.txt", "Sent to the terminal's clipboard: "},
      {"two\nlines.txt", "two\\nlines.txt", "Sent to the terminal's clipboard in $'...' quoting: "},
      {"esc\x1b[31m.txt", "esc\\x1b[31m.txt",
       "Sent to the terminal's clipboard in $'...' quoting: "},
  };
  for (uint16_t key : {kbCtrlIns, kbCtrlK}) {
    for (const auto& f : files) {
      SCOPED_TRACE(std::string(f.name) + (key == kbCtrlK ? ", Ctrl+K" : ", Ctrl+Ins"));
      // The tree, the drivers and the application are new for each key and file, so the clipboard
      // bytes and the hint can come only from this case.
      TempTree tree;
      tree.Dir("docs");
      tree.File(std::string("docs/") + f.name, "x\n");
      tree.MountAsC();
      // The last check below needs the whole path on the status row, next to the words before it,
      // so the screen is wider than 80 columns.
      testing_support::HeadlessDrivers drivers({120, 25});
      testing_support::EditingApp app;
      auto entry = MakeEntry(f.name, "C:\\docs\\");
      ShowFileInfo(*entry);
      drivers.input.PushKey(key);
      drivers.input.PushCommand(cmQuit);
      app.Run();
      // The expected quoting follows from the words in the table, which keeps the message and the
      // bytes sent in step: a row that announces quoting must also have $' before the tree's path
      // and ' after the name.
      bool quoted = std::string(f.said).find("quoting") != std::string::npos;
      std::string sent =
          quoted ? "$'" + tree.Path("docs/") + f.sent + "'" : tree.Path("docs/") + f.sent;
      EXPECT_EQ(drivers.display.ClipboardBytes(), ClipboardSequence(sent));
      EXPECT_EQ(TProgram::StatusLine->Hint(), f.said + sent);
      EXPECT_NE(drivers.display.Row(24).find(sent), std::string::npos) << drivers.display.Row(24);
    }
  }
}

TEST_F(InfoWindowKeysTest, CtrlOAsksForAShellInItsDirectory) {
  Play({kbCtrlO});
  // The shell is asked for exactly once, with the host directory and without the file's name.
  EXPECT_EQ(app.Shells, std::vector<std::string>{tree.Path("docs")});
}

TEST_F(InfoWindowKeysTest, F4AsksForTheEditorOnItsFile) {
  Play({kbF4});
  // The editor gets the full host path, and comparing the whole list also catches a second
  // request.
  EXPECT_EQ(app.Edited, std::vector<std::string>{tree.Path("docs/readme.txt")});
}

}  // namespace
