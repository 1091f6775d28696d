// The file viewer on the screen: what it shows of text and binary files,
// each key, the wheel and the scroll bars, closing, resizing and files that
// cannot be opened.
#include "dialogs/file_viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/file_pager.h"
#include "dialogs/view_file.h"
#include "dialogs/viewer_window.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"

using namespace tv;

namespace {

// The viewer fills the desktop: its frame on screen rows 1 and 23, its text
// on rows 2 to 22 and columns 1 to 78, its bars on column 79 and row 23.
constexpr int kTextTop = 2;
constexpr int kPageRows = 21;
constexpr int kTextColumns = 78;

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

std::string TrimRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class FileViewerScreen : public ::testing::Test {
 protected:
  // Opens a viewer on a file of `content` as the desktop's window.
  TViewerWindow* Open(const std::string& content, const std::string& name = "notes.txt") {
    tree.File(name, content);
    ViewFile(tree.Path(name), name, nullptr);
    return Front();
  }
  TViewerWindow* Front() const { return dynamic_cast<TViewerWindow*>(TProgram::DeskTop->Front()); }
  int OpenViewers() const {
    int n = 0;
    for (TView* v : TProgram::DeskTop->Subviews())
      n += dynamic_cast<TViewerWindow*>(v) != nullptr;
    return n;
  }
  // Plays what `push` puts into the input through the program's loop.
  void Play(const std::function<void()>& push) {
    push();
    drivers.input.PushCommand(cmQuit);
    app.Run();
  }
  void Keys(std::initializer_list<uint16_t> keys) {
    Play([&] {
      for (uint16_t key : keys)
        drivers.input.PushKey(key);
    });
  }
  // Row `i` of the viewer's text, blanks at its end dropped.
  std::string Row(int i) const {
    return TrimRight(drivers.display.Text(1, kTextTop + i, kTextColumns));
  }
  std::vector<std::string> Rows(int count) const {
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i)
      rows.push_back(Row(i));
    return rows;
  }

  TempTree tree;
  testing_support::HeadlessDrivers drivers;
  TApplication app;
};

TEST_F(FileViewerScreen, ShowsTheFileTitledWithItsName) {
  Open(
      "first\n\tafter a tab\nbell\x07 and escape\x1B[1m\nbad \xFF "
      "byte\n\xE6\x97\xA5\xE6\x9C\xAC|\ncafe\u0301\t|\n");
  EXPECT_EQ(OpenViewers(), 1);
  EXPECT_NE(drivers.display.Row(1).find(" notes.txt "), std::string::npos)
      << drivers.display.Row(1);
  EXPECT_EQ(Rows(7), (std::vector<std::string>{"first", "        after a tab",
                                               "bell\u2407 and escape\u241B[1m", "bad \uFFFD byte",
                                               "\u65E5\u672C|", "cafe\u0301    |", ""}));
  // Text in the window's text colour, yellow on blue.
  EXPECT_EQ(drivers.display.Attr(1, kTextTop), 0x1E);
}

TEST_F(FileViewerScreen, EachKeyMovesThePage) {
  const struct {
    const char* what;
    std::vector<uint16_t> keys;
    std::string top;
    std::string bottom;
  } cases[] = {
      {"Down", {kbDown}, "line 2", "line 22"},
      {"Up at the first row", {kbUp}, "line 1", "line 21"},
      {"Down, Down, Down, Up", {kbDown, kbDown, kbDown, kbUp}, "line 3", "line 23"},
      {"PgDn", {kbPgDn}, "line 22", "line 42"},
      {"PgDn, PgDn, PgUp", {kbPgDn, kbPgDn, kbPgUp}, "line 22", "line 42"},
      {"Ctrl+End", {kbCtrlEnd}, "line 280", "line 300"},
      {"Ctrl+PgDn", {kbCtrlPgDn}, "line 280", "line 300"},
      {"Down at the last page", {kbCtrlEnd, kbDown}, "line 280", "line 300"},
      {"PgDn past the end", {kbCtrlEnd, kbPgUp, kbPgDn, kbPgDn}, "line 280", "line 300"},
      {"Ctrl+Home", {kbPgDn, kbPgDn, kbCtrlHome}, "line 1", "line 21"},
      {"Ctrl+PgUp", {kbCtrlEnd, kbCtrlPgUp}, "line 1", "line 21"},
  };
  for (const auto& c : cases) {
    Open(NumberedLines(300));
    Play([&] {
      for (uint16_t key : c.keys)
        drivers.input.PushKey(key);
    });
    EXPECT_EQ(Row(0), c.top) << c.what;
    EXPECT_EQ(Row(kPageRows - 1), c.bottom) << c.what;
    Keys({kbEsc});
    EXPECT_EQ(OpenViewers(), 0) << c.what;
  }
}

TEST_F(FileViewerScreen, TheWheelMovesThreeRows) {
  Open(NumberedLines(300));
  TPoint inside{40, 10};
  Play([&] { drivers.input.PushWheel(inside, mwDown); });
  EXPECT_EQ(Row(0), "line 4");
  Play([&] {
    drivers.input.PushWheel(inside, mwDown);
    drivers.input.PushWheel(inside, mwUp);
    drivers.input.PushWheel(inside, mwUp);
    drivers.input.PushWheel(inside, mwUp);
  });
  EXPECT_EQ(Row(0), "line 1");
}

TEST_F(FileViewerScreen, LeftAndRightScrollLongLines) {
  std::string digits;
  for (int i = 0; i < 20; ++i)
    digits += "0123456789";  // 200 columns
  const struct {
    const char* what;
    std::vector<uint16_t> keys;
    std::string row;
  } cases[] = {
      {"as it is", {}, digits.substr(0, kTextColumns)},
      {"Right", {kbRight}, digits.substr(1, kTextColumns)},
      {"Right, Right, Left", {kbRight, kbRight, kbLeft}, digits.substr(1, kTextColumns)},
      {"Left at the left edge", {kbLeft}, digits.substr(0, kTextColumns)},
      {"Ctrl+Right: a page's width", {kbCtrlRight}, digits.substr(kTextColumns, kTextColumns)},
      {"Ctrl+Right, Ctrl+Left", {kbCtrlRight, kbRight, kbCtrlLeft}, digits.substr(1, kTextColumns)},
      {"End: the end of the longest row", {kbEnd}, digits.substr(200 - kTextColumns)},
      {"no further right than that", {kbEnd, kbRight}, digits.substr(200 - kTextColumns)},
      {"Home", {kbEnd, kbHome}, digits.substr(0, kTextColumns)},
  };
  for (const auto& c : cases) {
    Open("short\n" + digits + "\n");
    Play([&] {
      for (uint16_t key : c.keys)
        drivers.input.PushKey(key);
    });
    EXPECT_EQ(Row(1), c.row) << c.what;
    Keys({kbEsc});
  }
}

TEST_F(FileViewerScreen, AWideCharacterCutByTheLeftEdgeLeavesABlank) {
  std::string tail(100, 'x');
  Open("\u65E5\u672C\u8A9E" + tail + "\n");
  Keys({kbRight});
  EXPECT_EQ(Row(0), " \u672C\u8A9E" + tail.substr(0, kTextColumns - 5));
  Keys({kbRight});
  EXPECT_EQ(Row(0), "\u672C\u8A9E" + tail.substr(0, kTextColumns - 4));
}

TEST_F(FileViewerScreen, ABinaryFileShowsAsAHexDump) {
  Open(std::string("PK\x03\x04\0\0\x14\0 binary data here", 25), "archive.zip");
  EXPECT_EQ(Rows(3),
            (std::vector<std::string>{
                "00000000  50 4B 03 04 00 00 14 00  20 62 69 6E 61 72 79 20  PK...... binary",
                "00000010  64 61 74 61 20 68 65 72  65                       data here", ""}));
}

TEST_F(FileViewerScreen, TheScrollBarsMoveThePage) {
  Open(NumberedLines(300));
  const TPoint downArrow{79, 22}, belowThumb{79, 15}, thumb{79, 3}, bottom{79, 21};
  Play([&] { drivers.input.PushClick(downArrow); });
  EXPECT_EQ(Row(0), "line 2");
  Play([&] { drivers.input.PushClick(belowThumb); });
  EXPECT_EQ(Row(0), "line 23");
  Keys({kbCtrlHome});
  // The thumb dragged to the bottom of the bar: the last page.
  Play([&] {
    drivers.input.PushMouse(evMouseDown, thumb);
    drivers.input.PushMouse(evMouseMove, {79, 12});
    drivers.input.PushMouse(evMouseMove, bottom);
    drivers.input.PushMouse(evMouseUp, bottom, 0);
  });
  EXPECT_EQ(Row(0), "line 280");
  EXPECT_EQ(Row(kPageRows - 1), "line 300");
}

TEST_F(FileViewerScreen, TheVerticalThumbStandsForTheOffset) {
  Open(NumberedLines(300));
  const struct {
    uint16_t key;
    int thumbRow;
  } cases[] = {{kbCtrlHome, 3}, {kbCtrlEnd, 21}};
  for (const auto& c : cases) {
    Keys({c.key});
    EXPECT_EQ(drivers.display.Text(79, c.thumbRow, 1), "\u25A0") << c.thumbRow;
  }
  // Halfway through the file, halfway down the bar.
  Front()->Viewer->Pager().SeekNear(Front()->Viewer->Pager().LastTop(kPageRows) / 2, kPageRows);
  Keys({kbDown, kbUp});
  EXPECT_EQ(drivers.display.Text(79, 12, 1), "\u25A0");
}

TEST_F(FileViewerScreen, TheHorizontalBarScrollsTheRows) {
  Open(std::string(100, 'x') + "y\n");
  Play([&] { drivers.input.PushClick({77, 23}); });  // the right arrow
  EXPECT_EQ(Front()->Viewer->Indent(), 1);
  Keys({kbEnd});
  EXPECT_EQ(Row(0), std::string(kTextColumns - 1, 'x') + "y");
}

TEST_F(FileViewerScreen, TheHorizontalThumbStaysWhileRowsComeAndGo) {
  // A row of 120 columns at the end of the file, after 100 short ones.
  Open(NumberedLines(100) + std::string(120, 'w') + "\n");
  // The bar on row 23, columns 2 to 77: 120 - 78 = 42 columns to scroll,
  // 5 of them scrolled: the thumb in the bar's tenth cell of 73 it moves on.
  const std::string thumbAtFive =
      "\u25C4" + Repeat("\u2591", 9) + "\u25A0" + Repeat("\u2591", 64) + "\u25BA";
  Keys({kbCtrlEnd, kbRight, kbRight, kbRight, kbRight, kbRight});
  EXPECT_EQ(Row(kPageRows - 1), std::string(kTextColumns, 'w'));
  EXPECT_EQ(drivers.display.Text(2, 23, 76), thumbAtFive);
  // The long row leaves the page: the rows still stand 5 columns to the
  // left, and the thumb says so where it stood.
  Keys({kbUp});
  EXPECT_EQ(Row(kPageRows - 1), "100");  // "line 100"
  EXPECT_EQ(Front()->Viewer->Indent(), 5);
  EXPECT_EQ(drivers.display.Text(2, 23, 76), thumbAtFive);
  Keys({kbCtrlHome});
  EXPECT_EQ(drivers.display.Text(2, 23, 76), thumbAtFive);
  Keys({kbHome});
  EXPECT_EQ(Row(0), "line 1");
}

TEST_F(FileViewerScreen, ASmallFileGivesTheHorizontalBarItsScaleFromTheStart) {
  // The file is read whole at once anyway: its widest row is known before
  // it is shown, so the bar says from the first page how far rows scroll.
  Open(NumberedLines(100) + std::string(120, 'w') + "\n");
  EXPECT_EQ(drivers.display.Text(2, 23, 76), "\u25C4\u25A0" + Repeat("\u2591", 73) + "\u25BA");
  Keys({kbCtrlRight});
  EXPECT_EQ(Front()->Viewer->Indent(), 120 - kTextColumns);
  Keys({kbCtrlEnd});
  EXPECT_EQ(Row(kPageRows - 1), std::string(kTextColumns, 'w'));
}

TEST_F(FileViewerScreen, FollowsTheTerminalsSize) {
  Open(NumberedLines(300));
  Keys({kbCtrlEnd});
  drivers.display.SetSize({100, 40});
  app.ScreenChanged();
  TViewerWindow* window = Front();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetBounds(), TRect(0, 0, 100, 38));
  // 36 rows now show; the last line stays at the bottom.
  EXPECT_EQ(TrimRight(drivers.display.Text(1, 2, 98)), "line 265");
  EXPECT_EQ(TrimRight(drivers.display.Text(1, 37, 98)), "line 300");
  EXPECT_EQ(drivers.display.Text(99, 37, 1), "\u25BC");  // the bar's down arrow
}

TEST_F(FileViewerScreen, EscClosesItAsAnyWindowAndAnotherOpensAfter) {
  Open("first file\n", "one.txt");
  Keys({kbEsc});
  EXPECT_EQ(OpenViewers(), 0);
  Open("second file\n", "two.txt");
  EXPECT_EQ(OpenViewers(), 1);
  EXPECT_NE(drivers.display.Row(1).find(" two.txt "), std::string::npos);
  EXPECT_EQ(Row(0), "second file");
  // The close icon and Alt+F3 close it as any window.
  Play([&] { drivers.input.PushClick({3, 1}); });
  EXPECT_EQ(OpenViewers(), 0);
  Open("third file\n", "three.txt");
  Keys({kbAltF3});
  EXPECT_EQ(OpenViewers(), 0);
}

TEST_F(FileViewerScreen, AFileThatCannotBeOpenedGivesAMessageAndNoViewer) {
  tree.Dir("folder");
  const struct {
    std::string path;
    std::string name;
    std::string message;
  } cases[] = {
      {tree.Path("gone.txt"), "gone.txt", "Cannot view gone.txt: No such file"},
      {tree.Path("folder"), "folder", "Cannot view folder: Is a directory."},
      // A name's control characters show as the list shows them; a CR
      // does not break the message's line.
      {tree.Path("a\rb\x03.txt"), "a\rb\x03.txt", "Cannot view a\u240Db\u2403.txt: No such"},
  };
  for (const auto& c : cases) {
    std::string screen;
    drivers.input.OnEmpty = [&] {
      for (const std::string& row : drivers.display.Rows())
        screen += row + "\n";
      THeadlessInput* input = &drivers.input;
      input->OnEmpty = nullptr;  // destroys this lambda: only locals from here
      input->PushKey(kbEnter);
    };
    ViewFile(c.path, c.name, nullptr);
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
    EXPECT_EQ(OpenViewers(), 0) << c.name;
  }
}

}  // namespace
