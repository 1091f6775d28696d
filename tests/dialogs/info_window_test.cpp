// The Information window: where it opens, what it shows, and that it lives
// on its own copies, movable and closable by mouse on the desktop.
#include "dialogs/info_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/ask_yes_no.h"
#include "dialogs/info_view.h"
#include "dialogs/show_file_info.h"
#include "support/file_entries.h"
#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"

using namespace tv;

namespace {

// The frame and wide characters take several bytes each in UTF-8, so the string constructor that
// repeats one char can't make these runs. A count of zero gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

// The window is 8 columns wider than the longer text, which counts as at least 20, and its right
// edge stays at 80. So 20 cells give 28 columns and a left edge at 52, and 25 cells give 33 and
// 47. At 72 cells the window is 80 wide and starts at 0; a longer text can't widen it further.
TEST(TInfoWindow, BoundsFollowTheLongerOfNameAndDirectory) {
  const struct {
    const char* what;
    std::string name;
    std::string dir;
    TRect bounds;
  } cases[] = {
      {"both short: 20 columns at least", "A.TXT", "C:\\", TRect(52, 2, 80, 18)},
      {"20 exactly", std::string(20, 'N'), std::string(20, 'D'), TRect(52, 2, 80, 18)},
      {"30-character directory", "A.TXT", "C:\\" + std::string(27, 'D'), TRect(42, 2, 80, 18)},
      {"name longer than directory", std::string(25, 'N'), "C:\\", TRect(47, 2, 80, 18)},
      {"72-character directory: the last that fits", "A.TXT", "C:\\" + std::string(69, 'D'),
       TRect(0, 2, 80, 18)},
      {"79-character directory: kept on the screen", "A.TXT", "C:\\" + std::string(76, 'D'),
       TRect(0, 2, 80, 18)},
      {"empty name and directory", "", "", TRect(52, 2, 80, 18)},
      // Widths are cells, not bytes.
      {"25 CJK characters are 50 cells", Repeat("\u4E2D", 25), "C:\\", TRect(22, 2, 80, 18)},
      {"30 decomposed letters are 30 cells", Repeat("e\u0301", 30), "C:\\", TRect(42, 2, 80, 18)},
      {"a joined family is 2 cells", Repeat("\U0001F468\u200D\U0001F469\u200D\U0001F467", 15),
       "C:\\", TRect(42, 2, 80, 18)},
  };
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  for (const auto& c : cases) {
    auto entry = MakeEntry(c.name, c.dir);
    // The bounds are checked twice, as computed by themselves and as a constructed window has
    // them, so the two can't drift apart.
    EXPECT_EQ(TInfoWindow::BoundsFor(*entry, 80), c.bounds) << c.what;
    TInfoWindow window(*entry);
    EXPECT_EQ(window.GetBounds(), c.bounds) << c.what;
  }
}

// A directory of 90 cells needs 98 columns: with the right edge at 80 the left one would be at
// -18, so the window starts at 0 and runs on to 98. One of 200 needs 208, more than the desktop's
// 120, and gets all of it. On 70 columns the usual 28 end at 70 and so start at 42.
TEST(TInfoWindow, StaysWholeOnTheDesktopOfAnyWidth) {
  const struct {
    const char* what;
    int dirLength;
    int desktopWidth;
    TRect bounds;
  } cases[] = {
      {"wider desktop, short directory: at home", 10, 120, TRect(52, 2, 80, 18)},
      {"wider desktop, long directory: right of 80 as far as needed", 90, 120, TRect(0, 2, 98, 18)},
      {"wider desktop, longer directory still: the whole desktop", 200, 120, TRect(0, 2, 120, 18)},
      {"narrower desktop: moves left", 10, 70, TRect(42, 2, 70, 18)},
      {"narrower desktop, long directory: the whole desktop", 79, 70, TRect(0, 2, 70, 18)},
  };
  for (const auto& c : cases) {
    auto entry = MakeEntry("A.TXT", std::string(c.dirLength, 'D'));
    EXPECT_EQ(TInfoWindow::BoundsFor(*entry, c.desktopWidth), c.bounds) << c.what;
  }
}

// The window is 16 rows high and by default takes rows 2 to 17, so its bottom edge is 18. On a
// desktop of 17 rows it moves up to 1, on 16 to 0, and only below that does it lose height.
TEST(TInfoWindow, StaysWholeOnADesktopOfAnyHeight) {
  const struct {
    int desktopHeight;
    TRect bounds;
  } cases[] = {
      {23, TRect(52, 2, 80, 18)},  // 80x25: at home
      {18, TRect(52, 2, 80, 18)},  // just room for the home rows
      {17, TRect(52, 1, 80, 17)},  // one row short: up by one
      {16, TRect(52, 0, 80, 16)},  // the smallest screen that starts: at the top
      {10, TRect(52, 0, 80, 10)},  // lower still: as high as the desktop
  };
  auto entry = MakeEntry("A.TXT", "C:\\");
  for (const auto& c : cases)
    EXPECT_EQ(TInfoWindow::BoundsFor(*entry, 80, c.desktopHeight), c.bounds) << c.desktopHeight;
}

TEST(TInfoWindow, IsAnUnnumberedMovableClosableInformationWindow) {
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  auto entry = MakeEntry("A.TXT", "C:\\");
  TInfoWindow window(*entry);
  EXPECT_EQ(window.Title, "Information");
  EXPECT_EQ(window.Number, wnNoNumber);
  // The flags are compared as a whole, so a window that could also be resized or zoomed by the
  // user would fail here.
  EXPECT_EQ(window.Flags, wfMove | wfClose);
  auto* view = dynamic_cast<TInfoView*>(window.Front());
  ASSERT_NE(view, nullptr);
  // The view fills the 28 by 16 window inside its one-cell frame.
  EXPECT_EQ(view->GetBounds(), TRect(1, 1, 27, 15));
  // The view's right and bottom edges follow the window's, so it still fills the frame after a
  // resize.
  EXPECT_EQ(view->GrowMode, gfGrowHiX | gfGrowHiY);
}

class InfoWindowScreen : public ::testing::Test {
 protected:
  // Gives null when the frontmost view is of another type or there is none.
  TInfoWindow* Front() { return dynamic_cast<TInfoWindow*>(TProgram::DeskTop->Front()); }
  // The desktop's other views fail the cast and add 0, so only Information windows are counted.
  int OpenWindows() {
    int n = 0;
    for (TView* v : TProgram::DeskTop->Subviews())
      n += dynamic_cast<TInfoWindow*>(v) != nullptr;
    return n;
  }
  testing_support::HeadlessDrivers drivers;
  TApplication app;
};

TEST_F(InfoWindowScreen, ShowsNameDirectoryDateAndSizeOnItsRows) {
  auto entry = MakeEntry("README.TXT", "D:\\DOCS\\", 1234);
  ShowFileInfo(*entry);
  // Desktop rows 2 to 17 are screen rows 3 to 18; columns 52 to 79.
  const std::string blank = "\u2551" + std::string(26, ' ') + "\u2551";
  // All 16 rows start as empty interior between the frame's sides, and only those with text are
  // replaced. A row that should be blank is thus checked as well.
  std::vector<std::string> expected(16, blank);
  // The corner with the close icon takes 5 cells, then come 2, the title's 13, 7 and the last
  // corner: 28, the width of the window.
  expected[0] = "\u2554\u2550[\u25A0]" + Repeat("\u2550", 2) + " Information " +
                Repeat("\u2550", 7) + "\u2557";
  // The frame and four blanks come before the text, so with the window at column 52 the name
  // starts at 57. Later tests use that column too.
  expected[3] = "\u2551    README.TXT            \u2551";
  expected[5] = "\u2551    D:\\DOCS\\              \u2551";
  expected[7] = "\u2551    03/15/2021 14:05      \u2551";
  expected[9] = "\u2551    Size: 1234 bytes      \u2551";
  expected[15] = "\u255A" + Repeat("\u2550", 26) + "\u255D";
  EXPECT_EQ(drivers.Rows(3, 18, 52, 28), expected);
  // Text and background share the window's first colour.
  EXPECT_EQ(drivers.display.Attr(57, 6), 0x17);
  // Column 70 lies past the name's end, on blank background.
  EXPECT_EQ(drivers.display.Attr(70, 6), 0x17);
}

// The size line needs only 6 columns besides its own text, the frame's two and the four blanks
// before it. With 10 digits it is 22 cells, which fits the usual 28 columns. With 12 digits it is
// 24 and needs 30, so the left edge moves to 50; the largest value has 19 digits, 31 cells, and
// needs 37.
TEST_F(InfoWindowScreen, SizeLineShowsWholeUpToSixtyFourBits) {
  const struct {
    std::int64_t size;
    std::string line;
    int left;  // the window's left edge
  } cases[] = {
      {0, "Size: 0 bytes", 52},
      {5368709120, "Size: 5368709120 bytes", 52},      // 5 GiB: fits 20 columns
      {107374182400, "Size: 107374182400 bytes", 50},  // 100 GiB: 2 wider
      {INT64_MAX, "Size: 9223372036854775807 bytes", 43},
  };
  for (const auto& c : cases) {
    auto entry = MakeEntry("A.TXT", "C:\\", c.size);
    ShowFileInfo(*entry);
    // The windows of earlier cases are still open behind, and the front one is always the newest.
    EXPECT_EQ(Front()->GetBounds(), TRect(c.left, 2, 80, 18)) << c.line;
    // Row 8 of the view, column 4: then the interior's last column is blank.
    EXPECT_EQ(drivers.display.Text(c.left + 5, 12, 80 - c.left - 5),
              c.line + std::string(80 - c.left - 6 - c.line.size(), ' ') + "\u2551");
  }
}

TEST_F(InfoWindowScreen, KeepsItsOwnCopiesWhenTheEntryIsGone) {
  auto entry = MakeEntry("GONE.TXT", "C:\\OLD\\", 7);
  ShowFileInfo(*entry);
  // The entry is destroyed before anything is read from the view, so what follows can't come from
  // it.
  entry.reset();
  auto* view = dynamic_cast<TInfoView*>(Front()->Front());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Name.Text(), "GONE.TXT");
  EXPECT_EQ(view->Dir.Text(), "C:\\OLD\\");
  EXPECT_EQ(view->Time, kMarch15);
  // In this view Size is the file's length in bytes, not the extent of the view.
  EXPECT_EQ(view->Size, 7);
  // Painting again shows that drawing, too, needs nothing from the entry.
  app.Redraw();
  EXPECT_EQ(drivers.display.Text(57, 6, 8), "GONE.TXT");
  EXPECT_EQ(drivers.display.Text(57, 8, 7), "C:\\OLD\\");
}

TEST_F(InfoWindowScreen, ALongDirectoryIsShortenedFromTheLeftOnTheScreen) {
  // The 60 D's and the 20 characters after them are too much for 72 cells, so that part goes as a
  // whole and the dots stand for it. What stays starts at a backslash, not in the middle of a
  // name.
  std::string dir = "C:\\" + std::string(60, 'D') + "\\level1\\level2\\tail\\";  // 83
  auto entry = MakeEntry("DEEP.TXT", dir, 42);
  ShowFileInfo(*entry);
  ASSERT_EQ(Front()->GetBounds(), TRect(0, 2, 80, 18));
  // Screen rows 3 to 11: the frame's corner and the view's lines whole,
  // the directory in the 72 cells it has.
  EXPECT_EQ(drivers.display.Text(0, 3, 5), "\u2554\u2550[\u25A0]");
  EXPECT_EQ(drivers.display.Text(0, 6, 80), "\u2551    DEEP.TXT" + std::string(66, ' ') + "\u2551");
  std::string shown = "...\\level1\\level2\\tail\\";
  // The text is padded over the 74 cells between the four blanks and the frame, which also shows
  // that nothing of the longer path is left behind it.
  EXPECT_EQ(drivers.display.Text(0, 8, 80),
            "\u2551    " + shown + std::string(74 - shown.size(), ' ') + "\u2551");
  EXPECT_EQ(drivers.display.Text(0, 10, 21), "\u2551    03/15/2021 14:05");
  EXPECT_EQ(drivers.display.Text(0, 12, 19), "\u2551    Size: 42 bytes");
}

TEST_F(InfoWindowScreen, KeepsItsSizeAndLinesWhenTheTerminalResizes) {
  // The display must have its new size before the application is told, because that call takes no
  // size of its own.
  auto resize = [&](TPoint size) {
    drivers.display.SetSize(size);
    app.ScreenChanged();
  };
  // At 209 characters this is wider than either screen, so the window takes the full width of
  // both.
  const std::string longDir = "C:\\" + std::string(200, 'D') + "\\tail\\";
  const struct {
    const char* what;
    std::string dir;
    TRect wide;    // opened on 132 by 43, and again there at the end
    TRect narrow;  // on 80 by 25
  } cases[] = {
      {"a short directory", "C:\\DOCS\\", TRect(52, 2, 80, 18), TRect(52, 2, 80, 18)},
      {"a directory wider than the screen", longDir, TRect(0, 2, 132, 18), TRect(0, 2, 80, 18)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resize({132, 43});
    auto entry = MakeEntry("README.TXT", c.dir, 1234);
    ShowFileInfo(*entry);
    // The pointer is kept over both resizes to follow this same window, not one opened anew.
    TInfoWindow* window = Front();
    ASSERT_EQ(window->GetBounds(), c.wide);
    resize({80, 25});
    EXPECT_EQ(window->GetBounds(), c.narrow);
    // The size line, on the view's row 8, is still there.
    const int left = c.narrow.a.x + 5;
    EXPECT_EQ(drivers.display.Text(left, 12, 18), "Size: 1234 bytes  ");
    resize({132, 43});
    // The width comes back in full, so the narrower screen must not make the window forget how
    // much it wanted. With the long directory it goes from 132 columns to 80 and back to 132.
    EXPECT_EQ(window->GetBounds(), c.wide);
    // Closing it leaves the desktop without this window for the next case.
    window->Close();
  }
}

TEST_F(InfoWindowScreen, ANameLongerThanTheScreenGoesOnOverTheNextLines) {
  // The cells are 70 for the N's, 4 for the two wide characters and 10 for the X's.
  std::string name = std::string(70, 'N') + "\u4E2D\u6587" + std::string(10, 'X');  // 84 cells
  auto entry = MakeEntry(name, "C:\\");
  ShowFileInfo(*entry);
  ASSERT_EQ(Front()->GetBounds(), TRect(0, 2, 80, 18));
  // 72 cells a line: the second wide character does not fit after 70 + 2;
  // the lines below move down by the one the name took more.
  EXPECT_EQ(drivers.display.Text(5, 6, 74), std::string(70, 'N') + "\u4E2D  ");
  EXPECT_EQ(drivers.display.Text(5, 7, 13), "\u6587" + std::string(10, 'X') + " ");
  // The blank row between the name and the directory stays, so the directory is on row 9 instead
  // of 8, the date on 11 and the size on 13.
  EXPECT_EQ(drivers.display.Text(5, 8, 72), std::string(72, ' '));
  EXPECT_EQ(drivers.display.Text(5, 9, 3), "C:\\");
  EXPECT_EQ(drivers.display.Text(5, 11, 16), "03/15/2021 14:05");
  EXPECT_EQ(drivers.display.Text(5, 13, 13), "Size: 0 bytes");
}

// Asking for the same entry twice gives two windows: an open one isn't looked up and reused.
TEST_F(InfoWindowScreen, EachChoiceOpensAnotherWindowInFront) {
  auto first = MakeEntry("A.TXT", "C:\\");
  auto second = MakeEntry("B.TXT", "C:\\");
  ShowFileInfo(*first);
  ShowFileInfo(*first);
  ShowFileInfo(*second);
  EXPECT_EQ(OpenWindows(), 3);
  EXPECT_EQ(static_cast<TInfoView*>(Front()->Front())->Name.Text(), "B.TXT");
  EXPECT_EQ(drivers.display.Text(57, 6, 5), "B.TXT");
}

TEST_F(InfoWindowScreen, DraggedByItsFrameAndClosedByItsIcon) {
  auto entry = MakeEntry("A.TXT", "C:\\");
  ShowFileInfo(*entry);
  TInfoWindow* window = Front();
  // Drag the top row from (60, 3) to (40, 8): the window moves 20 left and
  // 5 down. The program's own loop runs it, as after the finder dialog.
  drivers.input.PushMouse(evMouseDown, {60, 3});
  drivers.input.PushMouse(evMouseMove, {50, 6});
  drivers.input.PushMouse(evMouseMove, {40, 8});
  drivers.input.PushMouse(evMouseUp, {40, 8}, 0);
  drivers.input.PushCommand(cmQuit);
  app.Run();
  EXPECT_EQ(window->GetBounds(), TRect(32, 7, 60, 23));
  EXPECT_EQ(drivers.display.Text(37, 11, 5), "A.TXT");

  // The close icon sits at columns 2 to 4 of the top row.
  drivers.input.PushClick(window->MakeGlobal({3, 0}));
  drivers.input.PushCommand(cmQuit);
  app.Run();
  EXPECT_EQ(OpenWindows(), 0);
  // Column 0 lies outside the window before and after the drag, so it shows what bare desktop
  // looks like on that row.
  EXPECT_EQ(drivers.display.Text(37, 11, 5), drivers.display.Text(0, 11, 5));  // desktop again
}

// Each key is pressed twice, in separate runs of the loop: the first press must leave the window
// behind open, and the second must then close that one. Both windows are gone before the next
// key's turn.
TEST_F(InfoWindowScreen, EscAndAltF3CloseTheActiveWindowOnly) {
  auto first = MakeEntry("A.TXT", "C:\\");
  auto second = MakeEntry("B.TXT", "C:\\");
  for (uint16_t key : {kbEsc, kbAltF3}) {
    ShowFileInfo(*first);
    ShowFileInfo(*second);
    drivers.input.PushKey(key);
    drivers.input.PushCommand(cmQuit);
    app.Run();
    // The window behind is the active one now: its close icon shows.
    EXPECT_EQ(OpenWindows(), 1) << key;
    EXPECT_EQ(drivers.display.Text(57, 6, 5), "A.TXT") << key;
    EXPECT_EQ(drivers.display.Text(52, 3, 5), "\u2554\u2550[\u25A0]") << key;
    drivers.input.PushKey(key);
    drivers.input.PushCommand(cmQuit);
    app.Run();
    EXPECT_EQ(OpenWindows(), 0) << key;
    // The whole width of the title row is compared with untouched desktop at the left, so no piece
    // of either frame may remain.
    EXPECT_EQ(drivers.display.Text(52, 3, 28), drivers.display.Text(0, 3, 28)) << key;
  }
}

TEST_F(InfoWindowScreen, OnlyTheModalDialogTakesInputWhileItRuns) {
  auto entry = MakeEntry("A.TXT", "C:\\");
  ShowFileInfo(*entry);
  // The places are worked out while the window is in front, before the dialog runs.
  TPoint close = Front()->MakeGlobal({3, 0});
  TPoint title = Front()->MakeGlobal({10, 0});
  // Outside a dialog this click would close the window, and the drag after it would move it 20
  // columns to the left.
  drivers.input.PushClick(close);
  drivers.input.PushMouse(evMouseDown, title);
  drivers.input.PushMouse(evMouseMove, {title.x - 20, title.y});
  drivers.input.PushMouse(evMouseUp, {title.x - 20, title.y}, 0);
  // The dialog's own loop reads everything queued here. This key comes last and ends the dialog
  // with the answer no; if it reached the window behind as well, the count below would be 0.
  drivers.input.PushKey(kbEsc);
  EXPECT_FALSE(AskYesNo("Print file names?"));
  EXPECT_EQ(OpenWindows(), 1);
  EXPECT_EQ(Front()->GetBounds(), TRect(52, 2, 80, 18));
}

}  // namespace
