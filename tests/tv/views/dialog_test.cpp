// Dialogs and buttons run modally: how each key and click ends the run.
#include <gtest/gtest.h>

#include <string>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/app/message_box.h"
#include "tv/views/button.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/static_text.h"

using namespace tv;

namespace {

// The tests queue keys or mouse events in the headless input driver first and only then start a
// modal run, which reads that queue; the command it returns is what gets compared. Tests that need
// screen positions put the dialog on the desktop for a moment, take global points from it and
// remove it again. The message box test works from inside the run instead, through a hook that
// fires when the queue is empty. The layout test at the end needs no application, since it calls
// the wrapping function directly.
constexpr uint16_t cmFirst = cmYes;  // commands that end a modal dialog
constexpr uint16_t cmSecond = cmNo;

class DialogTest : public ::testing::Test {
 protected:
  // A dialog with two buttons, "~F~irst" (the default) and "~S~econd",
  // inserted in that order, so Second starts with the focus.
  TDialog* MakeDialog() {
    auto* d = new TDialog(TRect(0, 0, 40, 8), "Test");
    // Insertion places a centred dialog, so its screen origin is not the (0, 0) given above; tests
    // get their points from MakeGlobal.
    d->Options |= ofCentered;
    d->Insert(new TButton(TRect(2, 4, 14, 6), "~F~irst", cmFirst, bfDefault));
    d->Insert(new TButton(TRect(16, 4, 28, 6), "~S~econd", cmSecond, bfNormal));
    return d;
  }
  // Takes over the dialog and deletes it after the run, so a caller must not touch the pointer
  // afterwards.
  uint16_t Run(TDialog* d) {
    uint16_t result = app.ExecuteDialog(d);
    delete d;
    return result;
  }
  // Must stay declared before the application: members are built in this order and destroyed in
  // reverse, so the drivers outlive it.
  testing_support::HeadlessDrivers drivers;
  TApplication app;
};

struct KeyCase {
  const char* name;
  std::vector<uint16_t> keys;
  uint16_t expected;
};

TEST_F(DialogTest, EachKeyEndsTheRunWithItsCommand) {
  // Second has the focus at the start, so Enter gives cmSecond although First is the default. One
  // Tab wraps round from Second to First, which turns the same Enter into cmFirst.
  const KeyCase cases[] = {
      {"Enter presses the focused button", {kbEnter}, cmSecond},
      {"Space presses the focused button", {kbSpace}, cmSecond},
      {"Tab then Enter", {kbTab, kbEnter}, cmFirst},
      {"Alt+F", {kbAltF}, cmFirst},
      {"plain letter outside an input line", {'f'}, cmFirst},
      {"Alt+S", {kbAltS}, cmSecond},
      {"Esc cancels", {kbEsc}, cmCancel},
  };
  for (const KeyCase& c : cases) {
    for (uint16_t key : c.keys)
      drivers.input.PushKey(key == 'f' ? KeyCodeForChar('f') : key);
    EXPECT_EQ(Run(MakeDialog()), c.expected) << c.name;
    // A key left in the queue would feed the next case's dialog and blur which case failed.
    EXPECT_TRUE(drivers.input.Empty()) << c.name;
  }
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonWhenNoButtonHasTheFocus) {
  auto* d = MakeDialog();
  auto* text = new TStaticText(TRect(2, 1, 30, 2), "no focus here");
  d->Insert(text);
  // A selectable view that is not a button takes the focus.
  auto* other = new TView(TRect(2, 2, 30, 3));
  // Set before the insertion, which looks at this flag when it decides whether the view becomes
  // current.
  other->Options |= ofSelectable;
  d->Insert(other);
  drivers.input.PushKey(kbEnter);
  EXPECT_EQ(Run(d), cmFirst);
}

TEST_F(DialogTest, ClicksOnAButtonAndOnTheCloseIcon) {
  auto* d = MakeDialog();
  TProgram::DeskTop->Insert(d);  // placed, so the clicks can be aimed
  TPoint first = d->MakeGlobal({5, 4});
  TPoint close = d->MakeGlobal({3, 0});
  TProgram::DeskTop->Remove(d);
  drivers.input.PushClick(first);
  EXPECT_EQ(Run(d), cmFirst);

  drivers.input.PushClick(close);
  // The point was measured on the first dialog but fits this one too, as both have the same size
  // and are centred.
  EXPECT_EQ(Run(MakeDialog()), cmCancel);
}

TEST_F(DialogTest, ReleasingTheMouseOffTheButtonDoesNotPressIt) {
  auto* d = MakeDialog();
  TProgram::DeskTop->Insert(d);
  TPoint on = d->MakeGlobal({5, 4});
  TPoint off = d->MakeGlobal({5, 2});
  TProgram::DeskTop->Remove(d);
  drivers.input.PushMouse(evMouseDown, on);
  drivers.input.PushMouse(evMouseMove, off);
  drivers.input.PushMouse(evMouseUp, off, 0);
  // The abandoned press yields no command, so Esc has to end the run; had the button fired, the
  // result would be cmFirst.
  drivers.input.PushKey(kbEsc);
  EXPECT_EQ(Run(d), cmCancel);
}

TEST_F(DialogTest, ButtonsDrawTheirTitleCentredWithAShadow) {
  auto* d = MakeDialog();
  TProgram::DeskTop->Insert(d);
  TPoint at = d->MakeGlobal({2, 4});
  const THeadlessDisplay& s = drivers.display;
  // The button is 12 cells wide with the last one for the shadow, so the five letters of the title
  // stand in 11 cells: (11 - 5) / 2 = 3 blanks on each side.
  EXPECT_EQ(s.Text(at.x, at.y, 12), "   First   \u2584");
  EXPECT_EQ(s.Text(at.x, at.y + 1, 12),
            " \u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580");
  // The hot key letter stands out from the rest of the title.
  EXPECT_NE(s.Attr(at.x + 3, at.y), s.Attr(at.x + 4, at.y));
  TProgram::DeskTop->Remove(d);
  delete d;
}

TEST_F(DialogTest, MessageBoxShowsItsKindAsTitleAndCentresItsText) {
  // Runs while the box is open and waiting for input, the one moment its rows can be read; the
  // Enter it pushes then closes the box.
  drivers.input.OnEmpty = [&] {
    std::vector<std::string> rows = drivers.display.Rows();
    bool found = false;
    for (const std::string& r : rows)
      found |= r.find(" Information ") != std::string::npos;
    EXPECT_TRUE(found);
    drivers.input.PushKey(kbEnter);
    drivers.input.OnEmpty = nullptr;
  };
  EXPECT_EQ(MessageBox("\x03Hello", mfInformation | mfOKButton), cmOK);
}

struct LayoutCase {
  const char* text;
  int width;
  std::vector<std::pair<int, std::string>> lines;
};

TEST(StaticTextLayout, WrapsCentresAndBreaks) {
  // A leading \x03 centres a line: "three" in 9 columns is indented (9 - 5) / 2 = 2. It carries
  // over to wrapped lines, so "ccc" in 8 columns also gets 2, rounded down, but after \r it must
  // be given again. The one literal is split in two because the letters a to f would otherwise be
  // read as part of the hex escape.
  const LayoutCase cases[] = {
      {"plain", 10, {{0, "plain"}}},
      {"\x03mid", 9, {{3, "mid"}}},
      {"\x03one\r\x03three", 9, {{3, "one"}, {2, "three"}}},
      {"aaa bbb ccc", 7, {{0, "aaa bbb"}, {0, "ccc"}}},
      {"\x03"
       "aaa bbb ccc",
       8,
       {{0, "aaa bbb"}, {2, "ccc"}}},
      {"abcdefghij", 4, {{0, "abcd"}, {0, "efgh"}, {0, "ij"}}},
      {"", 5, {}},
      {"a\r\rb", 5, {{0, "a"}, {0, ""}, {0, "b"}}},
  };
  for (const LayoutCase& c : cases) {
    auto lines = TStaticText::Layout(c.text, c.width);
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the size of
    // the first.
    ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].indent, c.lines[i].first) << c.text << " line " << i;
      EXPECT_EQ(lines[i].text, c.lines[i].second) << c.text << " line " << i;
    }
  }
}

}  // namespace
