// Find with options: the directories left out, one file system and the
// depth, as the dialog shows them, takes them from the keys and refuses
// what cannot be searched for.
#include "finder/options_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/app/program.h"
#include "tv/views/check_boxes.h"
#include "tv/views/desktop.h"
#include "tv/views/input_line.h"

using namespace tv;

namespace {

// The dialog, 62 by 16, centred on the 80 by 23 desktop: screen columns 9
// to 70, rows 4 to 19. Its rows for these fields: the left-out masks (6),
// one file system (16) and the depth (18).
constexpr int kLeft = 9;
constexpr int kWidth = 62;
constexpr int kLeaveOutRow = 6;
constexpr int kOneFileSystemRow = 16;
constexpr int kDepthRow = 18;

class OptionsDialogTest : public ::testing::Test {
 protected:
  // Opens the dialog on `options`, plays `keys` into it, keeps its rows and
  // closes it; gives what it reads then.
  bool Run(const TSearchOptions& options, const std::function<void()>& keys) {
    dialog = std::make_unique<TOptionsDialog>("*.txt", options);
    keys();
    drivers.input.OnEmpty = [this] {
      rows = drivers.Rows(kLeaveOutRow, kDepthRow, kLeft, kWidth);
      drivers.input.OnEmpty = nullptr;
      drivers.input.PushKey(kbEsc);
    };
    TProgram::DeskTop->ExecView(dialog.get());
    read = {};
    return dialog->Read(masks, read, why);
  }
  std::string Row(int screenRow) const {
    return rows[static_cast<size_t>(screenRow - kLeaveOutRow)];
  }

  testing_support::HeadlessDrivers drivers;
  TApplication app;
  std::unique_ptr<TOptionsDialog> dialog;
  std::vector<std::string> rows;
  std::string masks, why;
  TSearchOptions read;
};

TEST_F(OptionsDialogTest, TheNewFieldsShowWhatTheOptionsHold) {
  TSearchOptions o;
  ASSERT_TRUE(Run(o, [] {}));
  EXPECT_EQ(Row(kLeaveOutRow), "║  Leave out:                                                ║");
  EXPECT_EQ(Row(kOneFileSystemRow),
            "║         ( ) Files only             [ ] One file system     ║");
  EXPECT_EQ(Row(kDepthRow), "║  Depth at most:          levels    ▀▀▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀▀ ║");
  EXPECT_EQ(read.LeaveOut, "");
  EXPECT_EQ(read.MaxDepth, -1);
  EXPECT_FALSE(read.OneFileSystem);

  o.LeaveOut = "build;.git";
  o.MaxDepth = 0;
  o.OneFileSystem = true;
  ASSERT_TRUE(Run(o, [] {}));
  EXPECT_EQ(Row(kLeaveOutRow), "║  Leave out:    build;.git                                  ║");
  EXPECT_EQ(Row(kOneFileSystemRow),
            "║         ( ) Files only             [X] One file system     ║");
  EXPECT_EQ(Row(kDepthRow), "║  Depth at most:  0       levels    ▀▀▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀▀ ║");
  // Read back as they were given.
  EXPECT_EQ(read.LeaveOut, "build;.git");
  EXPECT_EQ(read.MaxDepth, 0);
  EXPECT_TRUE(read.OneFileSystem);
}

TEST_F(OptionsDialogTest, EachFieldIsReachedByItsHotKeyAndTakesWhatIsTyped) {
  ASSERT_TRUE(Run({}, [this] {
    drivers.input.PushKey(kbAltE);
    drivers.input.PushText("node_modules ; dist;");
    drivers.input.PushKey(kbAltP);
    drivers.input.PushText("3");
    drivers.input.PushKey(kbAltF);
  })) << why;
  EXPECT_EQ(read.LeaveOut, "node_modules;dist");
  EXPECT_EQ(read.MaxDepth, 3);
  EXPECT_TRUE(read.OneFileSystem);
  EXPECT_EQ(read.Summary(), "without node_modules;dist, depth 3, one file system");
  // The other fields keep their own.
  EXPECT_EQ(masks, "*.txt");
  EXPECT_FALSE(read.Hidden);
}

TEST_F(OptionsDialogTest, WhatCannotBeSearchedForIsRefusedInItsField) {
  const struct {
    const char* leaveOut;
    const char* depth;
    bool ok;
    const char* why;  // "" when fine
    bool depthFocused;
  } cases[] = {
      {"src/build", "", false,
       "Leave out: 'src/build' is a path: give directory names, as in build;.git.", false},
      {"C:\\tmp", "", false,
       "Leave out: 'C:\\tmp' is a path: give directory names, as in build;.git.", false},
      {" ; ", "", true, "", false},  // nothing to leave out
      {"", "x", false,
       "Depth at most takes a number of levels, as in 2 (0: the start directory alone).", true},
      {"", "-1", false,
       "Depth at most takes a number of levels, as in 2 (0: the start directory alone).", true},
      {"", "100001", false,
       "Depth at most takes a number of levels, as in 2 (0: the start directory alone).", true},
      {"", " 7 ", true, "", false},
  };
  for (const auto& c : cases) {
    why.clear();
    bool ok = Run({}, [&] {
      drivers.input.PushKey(kbAltE);
      drivers.input.PushText(c.leaveOut);
      drivers.input.PushKey(kbAltP);
      drivers.input.PushText(c.depth);
      drivers.input.PushKey(kbAltM);  // the focus elsewhere
    });
    EXPECT_EQ(ok, c.ok) << c.leaveOut << "|" << c.depth;
    EXPECT_EQ(why, c.why) << c.leaveOut << "|" << c.depth;
    if (!ok) {
      TView* field = c.depthFocused ? static_cast<TView*>(dialog->Depth) : dialog->LeaveOut;
      EXPECT_EQ(dialog->Current, field) << c.leaveOut << "|" << c.depth;
    }
  }
}

}  // namespace
