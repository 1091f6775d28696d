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

// Puts an Information window on C:\docs\readme.txt, a real file in a temporary tree mounted as
// drive C:, and then sends it keys. Play queues them and runs the application's loop over them;
// the checks after it read the screen, the desktop or the calls that EditingApp recorded. Windows
// stay open between two Play calls, so one can open the viewer and the next close it.
class InfoWindowKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Dir("docs");
    tree.File("docs/readme.txt", "read me\n");
    tree.MountAsC();
    auto entry = MakeEntry("readme.txt", "C:\\docs\\");
    ShowFileInfo(*entry);
  }
  void Play(std::initializer_list<uint16_t> keys) {
    for (uint16_t key : keys)
      drivers.input.PushKey(key);
    // Queued behind the keys, so that the loop ends only after taking them.
    drivers.input.PushCommand(cmQuit);
    app.Run();
  }

  // Destroyed from the bottom up: the application goes before the drivers it was started on.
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
  EXPECT_NE(dynamic_cast<TInfoWindow*>(TProgram::DeskTop->Current), nullptr);
  // The left edge at 52, one column of frame and four of margin give 57; the top at screen row 3,
  // the frame and two rows give 6.
  EXPECT_EQ(drivers.display.Text(57, 6, 10), "readme.txt");
}

TEST_F(InfoWindowKeysTest, TheTerminalsCursorStandsOnTheFilesName) {
  Play({});
  EXPECT_EQ(drivers.display.Text(57, 6, 10), "readme.txt");
  EXPECT_EQ(drivers.display.CursorPos(), (TPoint{57, 6}));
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
  // The host's path is expected here, not the DOS one that the entry was made from.
  EXPECT_EQ(drivers.display.ClipboardBytes(), ClipboardSequence(tree.Path("docs/readme.txt")));
  EXPECT_EQ(TProgram::StatusLine->Hint(),
            "Copied to the clipboard: " + tree.Path("docs/readme.txt"));
  // Shown down to the file, however long the path.
  EXPECT_NE(drivers.display.Row(24).find("/docs/readme.txt "), std::string::npos)
      << drivers.display.Row(24);
}

TEST_F(InfoWindowKeysTest, CtrlOAsksForAShellInItsDirectory) {
  Play({kbCtrlO});
  // Comparing the whole list also proves that the shell was asked for just once.
  EXPECT_EQ(app.Shells, std::vector<std::string>{tree.Path("docs")});
}

TEST_F(InfoWindowKeysTest, F4AsksForTheEditorOnItsFile) {
  Play({kbF4});
  EXPECT_EQ(app.Edited, std::vector<std::string>{tree.Path("docs/readme.txt")});
}

}  // namespace
