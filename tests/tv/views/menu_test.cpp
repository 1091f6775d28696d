// The menu bar, its boxes and the status line, by keys and by mouse.
#include <gtest/gtest.h>

#include <string>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/views/menu_bar.h"
#include "tv/views/status_line.h"

using namespace tv;

namespace {

// Queued keys, clicks and commands are played through the application's own event loop on headless
// drivers, and a recorder application notes the menu command that comes out. Recording a command
// also ends the loop, so a script has to lead to a command or to quitting for the run to return.
// What shows only while a menu is open is checked from the input driver's OnEmpty callback, which
// then queues the rest of the script.
constexpr uint16_t cmOne = 300, cmTwo = 301, cmThree = 302;

// Takes a string because a box-drawing character is several bytes in UTF-8, which std::string(n,
// c) cannot repeat.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  while (n-- > 0)
    out += s;
  return out;
}

// Whatever height r has, the bar takes only its top row.
TMenuBar* MakeBar(TRect r) {
  r.b.y = r.a.y + 1;
  return new TMenuBar(
      r, NewMenu({
             NewSubMenu("~A~lpha", 0, {NewItem("~O~ne", "", 0, cmOne)}),
             NewSubMenu("~B~eta", 0,
                        {NewItem("~T~wo", "", 0, cmTwo), NewItem("T~h~ree", "F3", kbF3, cmThree)}),
         }));
}

// An application that records the commands that reach it.
class TRecorder : public TApplication {
 public:
  TRecorder()
      : TApplication(TProgInit{&TProgram::InitStatusLine, &MakeBar, &TProgram::InitDeskTop}) {}
  // The base class goes first, so that the menu and status line can turn a key or click into a
  // command before the check. Commands below cmOne are not recorded.
  void HandleEvent(TEvent& e) override {
    TApplication::HandleEvent(e);
    if (e.what == evCommand && e.message.command >= cmOne) {
      commands.push_back(e.message.command);
      ClearEvent(e);
      EndModal(cmQuit);
    }
  }
  std::vector<uint16_t> commands;
};

class MenuTest : public ::testing::Test {
 protected:
  // Plays the script through the application's own loop.
  std::vector<uint16_t> Play() {
    app.Run();
    return app.commands;
  }
  // Declared before app, so the drivers exist when the application is constructed and outlive it.
  testing_support::HeadlessDrivers drivers;
  TRecorder app;
};

TEST_F(MenuTest, BarShowsTheSubmenusWithTheirHotKeys) {
  EXPECT_EQ(drivers.display.Text(0, 0, 14), "  Alpha  Beta ");
  EXPECT_EQ(drivers.display.Attr(2, 0), 0x74);  // the hot key letter
  EXPECT_EQ(drivers.display.Attr(3, 0), 0x70);
}

struct ScriptCase {
  const char* name;
  std::vector<uint16_t> keys;
  uint16_t expected;
};

TEST_F(MenuTest, KeysPickItems) {
  // In the last case Esc closes only Alpha's box: Right then moves along the bar to Beta, Down
  // opens it and Enter picks "Two".
  const ScriptCase cases[] = {
      {"F10, Enter opens the first, Enter picks", {kbF10, kbEnter, kbEnter}, cmOne},
      {"F10, Right, Down, Down, Enter", {kbF10, kbRight, kbDown, kbDown, kbEnter}, cmThree},
      {"Alt+B opens Beta, letter picks", {kbAltB, KeyCodeForChar('h')}, cmThree},
      {"Left and Right move between boxes", {kbAltA, kbRight, kbEnter}, cmTwo},
      {"item short-cut key", {kbF3}, cmThree},
      {"Esc in a box, then the bar goes on", {kbAltA, kbEsc, kbRight, kbDown, kbEnter}, cmTwo},
  };
  for (const ScriptCase& c : cases) {
    // All cases share one app, and Play returns everything recorded so far.
    app.commands.clear();
    for (uint16_t k : c.keys)
      drivers.input.PushKey(k);
    auto got = Play();
    // Stops here on an empty result, since got[0] is read next.
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0], c.expected) << c.name;
  }
}

TEST_F(MenuTest, MouseOpensABoxAndPicksAnItem) {
  drivers.input.PushClick({10, 0});  // "Beta"
  drivers.input.PushClick({11, 2});  // its first item, "Two"
  EXPECT_EQ(Play(), std::vector<uint16_t>{cmTwo});
}

TEST_F(MenuTest, BoxIsDrawnUnderItsItemAndClosedByEsc) {
  drivers.input.PushKey(kbAltB);
  drivers.input.OnEmpty = [&] {
    // The box opens under "Beta" (columns 8 to 13 of the bar).
    EXPECT_EQ(drivers.display.Text(8, 1, 15), "\u250C" + Repeat("\u2500", 13) + "\u2510");
    EXPECT_EQ(drivers.display.Text(8, 2, 15), "\u2502 Two         \u2502");
    EXPECT_EQ(drivers.display.Text(8, 3, 15), "\u2502 Three    F3 \u2502");
    // The first Esc closes the box, the second leaves the bar; the command then ends the loop.
    drivers.input.PushKey(kbEsc);
    drivers.input.PushKey(kbEsc);
    drivers.input.PushCommand(cmOne);
    drivers.input.OnEmpty = nullptr;
  };
  EXPECT_EQ(Play(), std::vector<uint16_t>{cmOne});
  EXPECT_EQ(drivers.display.Text(8, 1, 3), Repeat("\u2592", 3));  // the box is gone
}

TEST_F(MenuTest, TheTerminalsCursorStandsOnTheChosenItem) {
  drivers.input.PushKey(kbAltB);
  // Each stage installs the next callback, so its check runs after the key before it was handled.
  drivers.input.OnEmpty = [&] {
    // "Two" is chosen: its text starts at column 10 of row 2.
    EXPECT_EQ(drivers.display.CursorPos(), (TPoint{10, 2}));
    EXPECT_FALSE(drivers.display.CursorVisible());  // placed, not shown
    drivers.input.PushKey(kbDown);
    drivers.input.OnEmpty = [&] {
      EXPECT_EQ(drivers.display.CursorPos(), (TPoint{10, 3}));  // "Three"
      drivers.input.OnEmpty = nullptr;
      drivers.input.PushKey(kbEsc);
      drivers.input.OnEmpty = [&] {
        // Back in the bar: on "Beta".
        EXPECT_EQ(drivers.display.CursorPos(), (TPoint{9, 0}));
        drivers.input.OnEmpty = nullptr;
        drivers.input.PushKey(kbEsc);
        drivers.input.PushCommand(cmOne);
      };
    };
  };
  EXPECT_EQ(Play(), std::vector<uint16_t>{cmOne});
}

TEST_F(MenuTest, StatusLineKeysAndClicksGiveTheirCommands) {
  EXPECT_EQ(drivers.display.Text(0, 24, 14), "  Alt-X Exit  ");
  drivers.input.PushKey(kbAltX);
  app.Run();  // Alt+X quits through the status line
  EXPECT_TRUE(app.commands.empty());
  // Column 4 falls within "Alt-X", which covers columns 2 to 6.
  drivers.input.PushClick({4, 24});
  app.Run();
  EXPECT_TRUE(drivers.input.Empty());
}

}  // namespace
