// The help window on the screen: where it opens, what it shows, and how the
// keys, the wheel, the scroll bar, the close icon and a resize move it.
#include "dialogs/help_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/help_text.h"
#include "dialogs/help_view.h"
#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"
#include "tv/views/scroll_bar.h"

using namespace tv;

namespace {

class HelpWindowScreen : public ::testing::Test {
 protected:
  THelpWindow* Help() {
    THelpWindow* found = nullptr;
    for (TView* v : TProgram::DeskTop->Subviews())
      if (auto* w = dynamic_cast<THelpWindow*>(v))
        found = w;
    return found;
  }
  int OpenHelpWindows() {
    int n = 0;
    for (TView* v : TProgram::DeskTop->Subviews())
      n += dynamic_cast<THelpWindow*>(v) != nullptr;
    return n;
  }
  // Runs the program's loop over what was pushed.
  void Run() {
    drivers.input.PushCommand(cmQuit);
    app.Run();
  }
  // The rows of the text that the view shows, from the screen, and what
  // the layout holds from line `top` on, each cut or padded to the view.
  std::vector<std::string> ShownRows() {
    THelpView* view = Help()->View;
    TPoint at = view->MakeGlobal({0, 0});
    return drivers.Rows(at.y, at.y + view->Size.y - 1, at.x, view->Size.x);
  }
  std::vector<std::string> ExpectedRows(int top) {
    THelpView* view = Help()->View;
    std::vector<THelpLine> lines = LayOutHelp(HelpBlocks(), kHelpWindow, view->Size.x - 2);
    std::vector<std::string> rows;
    for (int y = 0; y < view->Size.y; ++y) {
      size_t i = static_cast<size_t>(top + y);
      std::string text = i < lines.size() ? lines[i].Text : "";
      rows.push_back(" " + text + std::string(view->Size.x - 1 - text.size(), ' '));
    }
    return rows;
  }

  testing_support::HeadlessDrivers drivers;
  TApplication app;
};

TEST_F(HelpWindowScreen, OpensCentredOnTheDesktopAndShowsTheHelpFromItsTop) {
  ShowHelp();
  THelpWindow* help = Help();
  ASSERT_NE(help, nullptr);
  // The 80x23 desktop: 66 columns, rows 1 to 21 of the desktop.
  EXPECT_EQ(help->GetBounds(), TRect(7, 1, 73, 22));
  EXPECT_EQ(help->Title, "Help");
  EXPECT_EQ(help->Number, wnNoNumber);
  EXPECT_TRUE(help->GetState(sfSelected));
  EXPECT_EQ(drivers.display.Text(37, 2, 6), " Help ");
  EXPECT_EQ(drivers.display.Text(8, 3, 12), " Description");
  EXPECT_EQ(ShownRows(), ExpectedRows(0));
  // Headings stand out from the text.
  EXPECT_NE(drivers.display.Attr(9, 3), drivers.display.Attr(9, 4));
}

TEST_F(HelpWindowScreen, KeysScrollByLinePageAndEnd) {
  ShowHelp();
  THelpView* view = Help()->View;
  const int page = view->Size.y - 1;
  const struct {
    uint16_t key;
    int top;
  } steps[] = {
      {kbDown, 1},
      {kbDown, 2},
      {kbUp, 1},
      {kbPgDn, 1 + page},
      {kbPgUp, 1},
      {kbPgUp, 0},
      {kbUp, 0},
      {kbEnd, view->MaxTop()},
      {kbDown, view->MaxTop()},
      {kbHome, 0},
      {kbCtrlPgDn, view->MaxTop()},
      {kbCtrlPgUp, 0},
  };
  ASSERT_GT(view->MaxTop(), 2 * page);  // the help is longer than two pages
  for (const auto& s : steps) {
    drivers.input.PushKey(s.key);
    Run();
    EXPECT_EQ(view->TopLine, s.top) << s.key;
    EXPECT_EQ(view->VScrollBar->Value, s.top) << s.key;
    EXPECT_EQ(ShownRows(), ExpectedRows(s.top)) << s.key;
  }
}

TEST_F(HelpWindowScreen, TheWheelAndTheScrollBarScrollIt) {
  ShowHelp();
  THelpWindow* help = Help();
  THelpView* view = help->View;
  TPoint inside = view->MakeGlobal({10, 5});
  drivers.input.PushWheel(inside, mwDown);
  drivers.input.PushWheel(inside, mwDown);
  Run();
  EXPECT_EQ(view->TopLine, 6);
  drivers.input.PushWheel(inside, mwUp);
  Run();
  EXPECT_EQ(view->TopLine, 3);

  // The scroll bar's down arrow (its last cell), then the wheel over it.
  TScrollBar* bar = view->VScrollBar;
  drivers.input.PushClick(bar->MakeGlobal({0, bar->Size.y - 1}));
  Run();
  EXPECT_EQ(view->TopLine, 4);
  drivers.input.PushWheel(bar->MakeGlobal({0, 3}), mwDown);
  Run();
  EXPECT_EQ(view->TopLine, 7);
  EXPECT_EQ(ShownRows(), ExpectedRows(7));

  // At the end, the thumb stands on the bar's last cell before the arrow.
  drivers.input.PushKey(kbEnd);
  Run();
  EXPECT_EQ(drivers.display.Text(bar->MakeGlobal({0, bar->Size.y - 2}).x,
                                 bar->MakeGlobal({0, bar->Size.y - 2}).y, 1),
            "\u25A0");
}

TEST_F(HelpWindowScreen, OneHelpWindowComesUpAgain) {
  ShowHelp();
  THelpWindow* help = Help();
  ShowHelp();
  EXPECT_EQ(OpenHelpWindows(), 1);
  EXPECT_EQ(Help(), help);
}

TEST_F(HelpWindowScreen, ItsCloseIconAndTheClosingKeysCloseIt) {
  for (uint16_t key : {uint16_t{0}, kbEsc, kbAltF3}) {
    SCOPED_TRACE(key == 0 ? "close icon" : key == kbEsc ? "Esc" : "Alt+F3");
    ShowHelp();
    ASSERT_EQ(OpenHelpWindows(), 1);
    if (key == 0)
      drivers.input.PushClick(Help()->MakeGlobal({3, 0}));
    else
      drivers.input.PushKey(key);
    Run();
    EXPECT_EQ(OpenHelpWindows(), 0);
    EXPECT_EQ(drivers.display.Text(8, 3, 12), drivers.display.Text(0, 3, 12));  // desktop
  }
}

TEST_F(HelpWindowScreen, ANarrowerWindowLaysTheTextOutAgainAndKeepsItsPlaceInRange) {
  ShowHelp();
  THelpWindow* help = Help();
  THelpView* view = help->View;
  drivers.input.PushKey(kbEnd);
  Run();
  help->GrowTo(30, 12);
  EXPECT_EQ(view->Size, TPoint(28, 10));
  EXPECT_EQ(view->Lines, LayOutHelp(HelpBlocks(), kHelpWindow, 26));
  EXPECT_LE(view->TopLine, view->MaxTop());
  EXPECT_EQ(view->VScrollBar->Max, view->MaxTop());
  help->GrowTo(66, 21);
  EXPECT_EQ(view->TopLine, view->MaxTop());
  EXPECT_EQ(ShownRows(), ExpectedRows(view->MaxTop()));
}

TEST_F(HelpWindowScreen, AResizeKeepsTheSectionBeingRead) {
  ShowHelp();
  THelpWindow* help = Help();
  THelpView* view = help->View;
  auto lineOf = [&](const std::string& text) {
    for (size_t i = 0; i < view->Lines.size(); ++i)
      if (view->Lines[i].Text == text)
        return static_cast<int>(i);
    return -1;
  };
  const int masks = lineOf("How masks match");
  ASSERT_GT(masks, 0);
  // Reading two lines into the section.
  view->ScrollTo(masks + 2);
  const std::string reading = view->Lines[static_cast<size_t>(masks + 2)].Text;
  for (TPoint size : {TPoint{40, 21}, TPoint{50, 12}, TPoint{66, 21}}) {
    help->GrowTo(size.x, size.y);
    EXPECT_EQ(view->TopLine, lineOf("How masks match") + 2) << size.x;
    EXPECT_EQ(ShownRows(), ExpectedRows(view->TopLine)) << size.x;
  }
  // Back at its first width: the very line it showed.
  EXPECT_EQ(view->Lines[static_cast<size_t>(view->TopLine)].Text, reading);
}

TEST(HelpWindowBounds, FollowTheDesktop) {
  const struct {
    TPoint desk;
    TRect bounds;
  } cases[] = {
      {{80, 23}, TRect(7, 1, 73, 22)},
      {{64, 16}, TRect(0, 1, 64, 15)},
      {{132, 48}, TRect(33, 1, 99, 47)},
      {{30, 5}, TRect(0, 0, 30, 6)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(THelpWindow::BoundsFor(c.desk), c.bounds) << c.desk.x << "x" << c.desk.y;
}

}  // namespace
