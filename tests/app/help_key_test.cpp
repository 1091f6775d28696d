// F1 opens the help wherever the user stands: beside the windows on the
// desktop, or above a dialog that runs, which goes on once the help closes.
// The status line stays as it is.
#include <gtest/gtest.h>

#include <string>

#include "app/finder_app.h"
#include "dialogs/help_view.h"
#include "dialogs/help_window.h"
#include "fixed_readings.h"
#include "support/headless_app.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/status_line.h"

using namespace tv;

namespace {

THelpWindow* OpenHelp() {
  THelpWindow* found = nullptr;
  for (TView* v : TProgram::DeskTop->Subviews())
    if (auto* w = dynamic_cast<THelpWindow*>(v))
      found = w;
  return found;
}

TEST(HelpKey, OpensAModelessHelpWindowAndLeavesTheStatusLineAlone) {
  testing_support::HeadlessDrivers drivers;
  TFinderApp app;
  app_testing::FixReadings(app);
  const std::string statusRow = drivers.display.Text(0, 24, 70);
  ASSERT_EQ(statusRow.rfind("  Alt-X Exit  F10 Menu  ", 0), 0u) << statusRow;

  drivers.input.PushKey(kbF1);
  drivers.input.PushKey(kbDown);  // reaches the help, which is current
  drivers.input.PushCommand(cmQuit);
  app.Run();
  THelpWindow* help = OpenHelp();
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(help->GetState(sfModal));
  EXPECT_EQ(TProgram::DeskTop->Current, help);
  EXPECT_EQ(help->Current, static_cast<TView*>(help->View));
  EXPECT_EQ(drivers.display.Text(0, 24, 70), statusRow);
  EXPECT_EQ(TProgram::StatusLine->Items().size(), 2u);

  // A second F1 brings the same window up rather than another.
  drivers.input.PushKey(kbF1);
  drivers.input.PushCommand(cmQuit);
  app.Run();
  EXPECT_EQ(OpenHelp(), help);
  int helpWindows = 0;
  for (TView* v : TProgram::DeskTop->Subviews())
    helpWindows += dynamic_cast<THelpWindow*>(v) != nullptr;
  EXPECT_EQ(helpWindows, 1);
}

TEST(HelpKey, InsideADialogTheHelpRunsAboveItUntilClosed) {
  testing_support::HeadlessDrivers drivers;
  TFinderApp app;
  app_testing::FixReadings(app);
  const std::string statusRow = drivers.display.Text(0, 24, 70);
  auto* dialog = new TDialog(TRect(10, 5, 50, 15), "Dialog");

  bool helpRanModally = false;
  bool statusKept = false;
  bool dialogBack = false;
  int polls = 0;
  drivers.input.PushKey(kbF1);
  drivers.input.OnEmpty = [&] {
    ++polls;
    if (polls == 1) {
      THelpWindow* help = OpenHelp();
      helpRanModally = help && help->GetState(sfModal) && TProgram::DeskTop->Current == help;
      statusKept = drivers.display.Text(0, 24, 70) == statusRow;
      drivers.input.PushKey(kbAltF3);  // closes the help
    } else if (polls == 2) {
      dialogBack = OpenHelp() == nullptr && TProgram::DeskTop->Current == dialog;
      drivers.input.PushKey(kbEsc);  // closes the dialog
    }
  };
  EXPECT_EQ(TProgram::DeskTop->ExecView(dialog), cmCancel);
  drivers.input.OnEmpty = nullptr;
  delete dialog;
  EXPECT_TRUE(helpRanModally);
  EXPECT_TRUE(statusKept);
  EXPECT_TRUE(dialogBack);
  EXPECT_EQ(polls, 2);
}

TEST(HelpKey, InsideADialogF1GivesAHelpAboveItThoughOneIsOpenBehind) {
  testing_support::HeadlessDrivers drivers;
  TFinderApp app;
  app_testing::FixReadings(app);
  drivers.input.PushKey(kbF1);
  drivers.input.PushCommand(cmQuit);
  app.Run();
  THelpWindow* behind = OpenHelp();
  ASSERT_NE(behind, nullptr);
  ASSERT_FALSE(behind->GetState(sfModal));

  // The dialog on screen rows 5 to 14, over the help window.
  auto* dialog = new TDialog(TRect(10, 4, 50, 14), "Dialog");
  const std::string dialogTop = "\u2554\u2550[\u25A0]";
  bool helpAbove = false;
  bool helpScrolls = false;
  bool dialogBack = false;
  int polls = 0;
  drivers.input.OnEmpty = [&] {
    ++polls;
    THelpWindow* front = OpenHelp();
    if (polls == 1) {
      ASSERT_EQ(drivers.display.Text(10, 5, 5), dialogTop);
      drivers.input.PushKey(kbF1);
    } else if (polls == 2) {
      // A help that takes the keys, in front of the dialog.
      helpAbove = front && front != behind && front->GetState(sfModal) &&
                  TProgram::DeskTop->Current == front &&
                  drivers.display.Text(7, 2, 5) == "\u2554\u2550[\u25A0]";
      drivers.input.PushKey(kbDown);
    } else if (polls == 3) {
      helpScrolls = front && front->View->TopLine == 1;
      drivers.input.PushKey(kbEsc);  // closes that help
    } else if (polls == 4) {
      dialogBack = front == behind && TProgram::DeskTop->Current == dialog &&
                   drivers.display.Text(10, 5, 5) == dialogTop && behind->View->TopLine == 0;
      drivers.input.PushKey(kbEsc);  // closes the dialog
    }
  };
  EXPECT_EQ(TProgram::DeskTop->ExecView(dialog), cmCancel);
  drivers.input.OnEmpty = nullptr;
  delete dialog;
  EXPECT_TRUE(helpAbove);
  EXPECT_TRUE(helpScrolls);
  EXPECT_TRUE(dialogBack);
  EXPECT_EQ(polls, 4);
  EXPECT_EQ(OpenHelp(), behind);
}

}  // namespace
