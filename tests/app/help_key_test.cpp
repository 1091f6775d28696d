// F1 opens the help wherever the user stands: beside the windows on the
// desktop, or above a dialog that runs, which goes on once the help closes.
// The status line stays as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// What the desktop shows of the help in front and of `dialog`, as a text
// that a test compares whole: "help modal, current, top line 0".
std::string Front(const TView* dialog) {
  THelpWindow* help = OpenHelp();
  std::string text = help == nullptr ? "no help" : "help";
  if (help != nullptr) {
    text += help->GetState(sfModal) ? " modal" : " modeless";
    text += ", top line " + std::to_string(help->View->TopLine);
  }
  if (TProgram::DeskTop->Current == help && help != nullptr)
    text += ", help current";
  if (TProgram::DeskTop->Current == dialog)
    text += ", dialog current";
  return text;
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

  // What each poll for input saw, in order.
  std::vector<std::string> seen;
  drivers.input.PushKey(kbF1);
  drivers.input.OnEmpty = [&] {
    seen.push_back(Front(dialog));
    if (seen.size() == 1) {
      seen.push_back(drivers.display.Text(0, 24, 70));
      drivers.input.PushKey(kbAltF3);  // closes the help
    } else {
      drivers.input.PushKey(kbEsc);  // closes the dialog
    }
  };
  EXPECT_EQ(TProgram::DeskTop->ExecView(dialog), cmCancel);
  drivers.input.OnEmpty = nullptr;
  delete dialog;
  EXPECT_EQ(seen, (std::vector<std::string>{"help modal, top line 0, help current", statusRow,
                                            "no help, dialog current"}));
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
  // At each poll for input: which help is in front, what it and the
  // dialog show, and the frame at the corner of what is in front.
  std::vector<std::string> seen;
  const std::vector<uint16_t> keys = {kbF1, kbDown, kbEsc, kbEsc};
  drivers.input.OnEmpty = [&] {
    bool another = OpenHelp() != behind;
    std::string text = (another ? "another help: " : "the help behind: ") + Front(dialog);
    text += another ? "; its corner " + drivers.display.Text(7, 2, 5)
                    : "; dialog corner " + drivers.display.Text(10, 5, 5);
    seen.push_back(text);
    drivers.input.PushKey(seen.size() <= keys.size() ? keys[seen.size() - 1] : kbEsc);
  };
  EXPECT_EQ(TProgram::DeskTop->ExecView(dialog), cmCancel);
  drivers.input.OnEmpty = nullptr;
  delete dialog;
  // F1 gives a help that takes the keys, in front of the dialog; Down
  // scrolls it; Esc closes it and the dialog is back, the help behind as
  // it was; Esc closes the dialog.
  const std::string behindAndDialog =
      "the help behind: help modeless, top line 0, dialog current; dialog corner " + dialogTop;
  const std::string another = "another help: help modal, top line ";
  const std::string itsCorner = ", help current; its corner \u2554\u2550[\u25A0]";
  EXPECT_EQ(seen, (std::vector<std::string>{behindAndDialog, another + "0" + itsCorner,
                                            another + "1" + itsCorner, behindAndDialog}));
  EXPECT_EQ(OpenHelp(), behind);
}

}  // namespace
