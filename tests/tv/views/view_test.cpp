// Drawing through the framework: palettes mapped through owners, clipping,
// occlusion by views in front, shadows, and what reaches the display.
#include <gtest/gtest.h>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/core/screen.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/static_text.h"
#include "tv/views/window.h"

using namespace tv;

namespace {

// A view that fills itself with one letter in its colour index 1.
class TFill : public TView {
 public:
  TFill(const TRect& r, char32_t ch) : TView(r), ch_(ch) {}
  void Draw() override {
    TDrawBuffer b;
    b.MoveChar(0, ch_, static_cast<uint8_t>(GetColor(1)), Size.x);
    WriteLine(0, 0, Size.x, Size.y, b);
  }

 private:
  char32_t ch_;
};

class ViewTest : public ::testing::Test {
 protected:
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  THeadlessDisplay& display = drivers.display;
};

TEST_F(ViewTest, PaletteIndexesMapThroughWindowToApplication) {
  auto* dialog = new TDialog(TRect(0, 0, 20, 6), "D");
  auto* text = new TStaticText(TRect(1, 1, 19, 2), "x");
  dialog->Insert(text);
  TProgram::DeskTop->Insert(dialog);
  // Static text index 1 -> dialog entry 6 -> application entry 37 (gray
  // dialog's static text).
  EXPECT_EQ(text->MapColor(1), 0x70);
  auto* window = new TWindow(TRect(20, 0, 40, 6), "W", 1);
  auto* inside = new TFill(TRect(1, 1, 5, 2), 'w');
  window->Insert(inside);
  TProgram::DeskTop->Insert(window);
  // A view without a palette takes the window's entry 1: the blue window's
  // passive frame colour.
  EXPECT_EQ(inside->MapColor(1), 0x17);
  // An index past the palette shows the error colour.
  EXPECT_EQ(text->MapColor(2), kErrorAttr);
}

TEST_F(ViewTest, ViewsInFrontHideWhatIsBehindAndShadowsDarkenIt) {
  auto* back = new TFill(TRect(0, 0, 20, 5), 'b');
  auto* front = new TFill(TRect(5, 1, 10, 3), 'f');
  front->State |= sfShadow;
  TProgram::DeskTop->Insert(back);
  TProgram::DeskTop->Insert(front);
  back->DrawView();  // drawing the back view must not overwrite the front one
  // The desktop starts on screen row 1.
  EXPECT_EQ(display.Text(0, 1, 14), "bbbbbbbbbbbbbb");
  EXPECT_EQ(display.Text(0, 2, 14), "bbbbbfffffbbbb");
  EXPECT_EQ(display.Text(0, 3, 14), "bbbbbfffffbbbb");
  // The shadow: two columns at the right from the second row, one row below
  // from the third column.
  EXPECT_EQ(display.Attr(10, 3), 0x08);
  EXPECT_EQ(display.Attr(11, 3), 0x08);
  EXPECT_EQ(display.Attr(12, 3), back->MapColor(1));
  EXPECT_EQ(display.Attr(10, 2), back->MapColor(1));  // first row has none
  EXPECT_EQ(display.Attr(7, 4), 0x08);
  EXPECT_EQ(display.Attr(6, 4), back->MapColor(1));
  EXPECT_EQ(display.Cell(7, 4).ch, U'b');  // shadows keep the character
}

TEST_F(ViewTest, WindowsLeftOfTheDesktopAreClipped) {
  auto* window = new TWindow(TRect(-7, 2, 10, 6), "Clipped", 0);
  window->Insert(new TFill(TRect(1, 1, 16, 3), 'z'));
  TProgram::DeskTop->Insert(window);
  // Screen row 3 is the window's first inside row: the part at columns -7..-1
  // is gone, the rest is drawn from column 0 on.
  EXPECT_EQ(display.Text(0, 4, 10), "zzzzzzzzz" + std::string("\u2551"));
  EXPECT_EQ(display.Text(10, 4, 3), "\u2592\u2592\u2592");  // desktop
}

TEST_F(ViewTest, HalfOfAWideCharacterIsNeverDrawn) {
  auto* window = new TWindow(TRect(0, 0, 20, 6), "", 0);
  auto* text = new TStaticText(TRect(1, 1, 6, 2), "ab\u4E2D\u6587");  // 2 + 4 cells
  window->Insert(text);
  TProgram::DeskTop->Insert(window);
  // Five columns hold "ab", one wide character, and a blank where the
  // second one would be cut in half.
  EXPECT_EQ(display.Text(1, 2, 5), "ab\u4E2D ");
}

TEST_F(ViewTest, ControlCharactersAndInvalidBytesShowAsOneVisibleCellEach) {
  auto* window = new TWindow(TRect(0, 0, 20, 6), "", 0);
  window->Insert(new TStaticText(TRect(1, 1, 19, 2), std::string("a\x1b[2Jb\tc\xff") + "d"));
  TProgram::DeskTop->Insert(window);
  EXPECT_EQ(display.Text(1, 2, 9), "a\u241B[2Jb\u2409c\uFFFD");
  EXPECT_EQ(display.Text(10, 2, 1), "d");
}

TEST_F(ViewTest, OnlyChangedCellsReachTheDisplay) {
  auto* fill = new TFill(TRect(0, 0, 4, 1), 'a');
  TProgram::DeskTop->Insert(fill);
  display.TakeCellsWritten();
  fill->DrawView();  // nothing changed
  EXPECT_EQ(display.TakeCellsWritten(), 0);
  auto* other = new TFill(TRect(0, 0, 2, 1), 'c');
  TProgram::DeskTop->Insert(other);
  EXPECT_EQ(display.TakeCellsWritten(), 2);
}

TEST(DiffScreens, FindsRunsOfChangedCellsAndKeepsWideCharactersWhole) {
  std::vector<TCell> prev(8), next(8);
  next[1].ch = 'x';
  next[2].ch = 'y';
  next[5].ch = 0x4E2D;
  next[6].ch = kWideTail;
  prev[6].ch = kWideTail;  // only the head changed; the tail must go too
  auto runs = DiffScreens(prev, next, 8, 1);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].x, 1);
  EXPECT_EQ(runs[0].count, 2);
  EXPECT_EQ(runs[1].x, 5);
  EXPECT_EQ(runs[1].count, 2);
}

TEST_F(ViewTest, ResizeLaysTheDesktopOutAgain) {
  display.SetSize({100, 30});
  app.ScreenChanged();
  EXPECT_EQ(app.Size, (TPoint{100, 30}));
  EXPECT_EQ(TProgram::DeskTop->GetBounds(), TRect(0, 1, 100, 29));
  EXPECT_EQ(display.Text(0, 29, 13), "  Alt-X Exit ");
  EXPECT_EQ(display.Text(99, 28, 1), "\u2592");
}

}  // namespace
