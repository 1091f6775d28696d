// Windows on the desktop: which one is active after modal runs, and the
// keys that close and cycle them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/window.h"

using namespace tv;

namespace {

// The top rows of a 20-column window titled with one letter, active (double
// line, close icon) and passive.
std::string ActiveTop(char title) {
  return "\u2554\u2550[\u25A0]\u2550\u2550\u2550 " + std::string(1, title) + " " +
         "\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2557";
}
std::string PassiveTop(char title) {
  return "\u250C\u2500\u2500\u2500\u2500\u2500\u2500\u2500 " + std::string(1, title) + " " +
         "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2510";
}

// The desktop's pattern where no window is.
const std::string kDesktopRow = [] {
  std::string row;
  for (int i = 0; i < 20; ++i)
    row += "\u2592";
  return row;
}();

class WindowTest : public ::testing::Test {
 protected:
  // A movable, closable window of 20 by 8 at `x`, row 2 of the desktop.
  TWindow* NewWindow(char title, int x = 40) {
    auto* w = new TWindow(TRect(x, 2, x + 20, 10), std::string(1, title), wnNoNumber);
    w->Flags = wfMove | wfClose;
    return w;
  }
  // Runs a modal dialog on the desktop; `during` runs once while it waits
  // for input, then Esc ends it.
  void RunDialog(const std::function<void()>& during) {
    auto* d = new TDialog(TRect(0, 0, 30, 8), "Modal");
    drivers.input.OnEmpty = [&] {
      drivers.input.OnEmpty = nullptr;
      during();
      drivers.input.PushKey(kbEsc);
    };
    app.ExecuteDialog(d);
    delete d;
  }
  // Handles every event waiting, as the main loop does.
  void Pump() {
    TEvent e;
    for (;;) {
      app.GetEvent(e);
      if (e.what == evNothing)
        break;
      app.HandleEvent(e);
    }
  }
  // Screen row of the windows' top edge, columns 40 to 59.
  std::string TopRow() { return drivers.display.Text(40, 3, 20); }

  testing_support::HeadlessDrivers drivers;
  TApplication app;
};

TEST_F(WindowTest, TheFrontWindowIsActiveAfterASecondModalRun) {
  TWindow* a = NewWindow('A');
  RunDialog([&] { TProgram::DeskTop->Insert(a); });
  EXPECT_EQ(TProgram::DeskTop->Current, a);
  TWindow* b = NewWindow('B');
  RunDialog([&] { TProgram::DeskTop->Insert(b); });
  // B, opened last, lies in front and is the active one.
  EXPECT_EQ(TProgram::DeskTop->Front(), b);
  EXPECT_EQ(TProgram::DeskTop->Current, b);
  EXPECT_FALSE(a->GetState(sfActive));
  EXPECT_EQ(TopRow(), ActiveTop('B'));
  // Its close icon answers, and A comes up active.
  drivers.input.PushClick({43, 3});
  Pump();
  EXPECT_FALSE(TProgram::DeskTop->Contains(b));
  EXPECT_EQ(TProgram::DeskTop->Current, a);
  EXPECT_EQ(TopRow(), ActiveTop('A'));
}

TEST_F(WindowTest, AClickOnTheFrontWindowMakesItActive) {
  TWindow* a = NewWindow('A');
  TWindow* b = NewWindow('B');
  TProgram::DeskTop->Insert(a);
  TProgram::DeskTop->Insert(b);
  // B in front, A current: a state that code may leave behind.
  TProgram::DeskTop->SetCurrent(a, TGroup::normalSelect);
  EXPECT_EQ(TopRow(), PassiveTop('B'));
  drivers.input.PushClick({50, 6});
  Pump();
  EXPECT_EQ(TProgram::DeskTop->Current, b);
  EXPECT_EQ(TopRow(), ActiveTop('B'));
}

TEST_F(WindowTest, AClickWhereAPassiveFramesIconsWouldBeOnlyBringsItUp) {
  // A passive frame shows no icons: a click there brings the window up and
  // leaves it as it was; once it is active, the icons answer.
  const struct {
    const char* what;
    int x;
    uint16_t command;
  } cases[] = {{"close icon", 43, cmClose}, {"zoom icon", 56, cmZoom}};
  for (const auto& c : cases) {
    TWindow* a = NewWindow('A');
    a->Flags = wfMove | wfClose | wfZoom;
    TWindow* b = NewWindow('B', 10);
    TProgram::DeskTop->Insert(a);
    TProgram::DeskTop->Insert(b);
    ASSERT_EQ(TopRow(), PassiveTop('A'));
    drivers.input.PushClick({c.x, 3});
    Pump();
    EXPECT_TRUE(TProgram::DeskTop->Contains(a)) << c.what;
    EXPECT_EQ(TProgram::DeskTop->Current, a) << c.what;
    EXPECT_EQ(a->GetBounds(), TRect(40, 2, 60, 10)) << c.what;
    EXPECT_EQ(drivers.display.Text(40, 3, 5), "\u2554\u2550[\u25A0]") << c.what;
    drivers.input.PushClick({c.x, 3});
    Pump();
    if (c.command == cmClose) {
      EXPECT_FALSE(TProgram::DeskTop->Contains(a)) << c.what;
    } else {
      EXPECT_NE(a->GetBounds(), TRect(40, 2, 60, 10)) << c.what;
      TProgram::DeskTop->Remove(a);
      delete a;
    }
    TProgram::DeskTop->Remove(b);
    delete b;
  }
}

TEST_F(WindowTest, AModalViewGetsTheFocusBackAfterARunOverIt) {
  // A question asked from a modal dialog, while a window has opened in
  // front of that dialog, gives the focus back to the dialog.
  auto* outer = new TDialog(TRect(0, 0, 30, 8), "Outer");
  TWindow* w = NewWindow('W');
  TView* currentAfter = nullptr;
  drivers.input.OnEmpty = [&] {
    drivers.input.OnEmpty = nullptr;
    TProgram::DeskTop->Insert(w);
    RunDialog([] {});
    currentAfter = TProgram::DeskTop->Current;
    drivers.input.PushKey(kbEsc);
  };
  app.ExecuteDialog(outer);
  delete outer;
  EXPECT_NE(currentAfter, nullptr);
  EXPECT_TRUE(currentAfter == outer) << "the window in front took the focus";
  EXPECT_EQ(TProgram::DeskTop->Current, w);
}

TEST_F(WindowTest, AltF3AndCtrlF4CloseTheActiveWindow) {
  for (uint16_t key : {kbAltF3, kbCtrlF4}) {
    TWindow* a = NewWindow('A');
    TWindow* b = NewWindow('B');
    TProgram::DeskTop->Insert(a);
    TProgram::DeskTop->Insert(b);
    drivers.input.PushKey(key);
    Pump();
    EXPECT_FALSE(TProgram::DeskTop->Contains(b)) << key;
    EXPECT_EQ(TProgram::DeskTop->Current, a) << key;
    EXPECT_EQ(TopRow(), ActiveTop('A')) << key;
    drivers.input.PushKey(key);
    Pump();
    EXPECT_FALSE(TProgram::DeskTop->Contains(a)) << key;
    EXPECT_EQ(TopRow(), kDesktopRow) << key;
    // With no window left the key does nothing.
    drivers.input.PushKey(key);
    Pump();
    EXPECT_EQ(TProgram::DeskTop->Current, nullptr) << key;
  }
}

TEST_F(WindowTest, AltF3EndsAModalDialogAsItsCloseIconDoes) {
  auto* d = new TDialog(TRect(0, 0, 30, 8), "Modal");
  drivers.input.PushKey(kbAltF3);
  EXPECT_EQ(app.ExecuteDialog(d), cmCancel);
  delete d;
}

TEST_F(WindowTest, F6AndShiftF6VisitEveryWindowInTurn) {
  for (char title : {'A', 'B', 'C'})
    TProgram::DeskTop->Insert(NewWindow(title));
  const struct {
    uint16_t key;
    char front;
  } steps[] = {
      // F6 brings the one at the back to the front...
      {kbF6, 'A'},
      {kbF6, 'B'},
      {kbF6, 'C'},
      // ...Shift+F6 sends the front one to the back.
      {kbShiftF6, 'B'},
      {kbShiftF6, 'A'},
      {kbShiftF6, 'C'},
  };
  for (const auto& step : steps) {
    drivers.input.PushKey(step.key);
    Pump();
    auto* front = dynamic_cast<TWindow*>(TProgram::DeskTop->Front());
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->Title, std::string(1, step.front));
    EXPECT_EQ(TProgram::DeskTop->Current, front);
    EXPECT_EQ(TopRow(), ActiveTop(step.front));
  }
}

TEST_F(WindowTest, WindowKeysWaitWhileAModalDialogRuns) {
  TWindow* a = NewWindow('A');
  TWindow* b = NewWindow('B');
  TProgram::DeskTop->Insert(a);
  TProgram::DeskTop->Insert(b);
  RunDialog([&] {
    drivers.input.PushKey(kbF6);
    drivers.input.PushKey(kbShiftF6);
  });
  EXPECT_TRUE(TProgram::DeskTop->Contains(a));
  EXPECT_TRUE(TProgram::DeskTop->Contains(b));
  EXPECT_EQ(TProgram::DeskTop->Front(), b);
  EXPECT_EQ(TProgram::DeskTop->Current, b);
}

}  // namespace
