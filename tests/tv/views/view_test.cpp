// Drawing through the framework: palettes mapped through owners, clipping,
// occlusion by views in front, shadows, and what reaches the display.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/core/screen.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/static_text.h"
#include "tv/views/window.h"

using namespace tv;

namespace {

// A view that fills itself with one letter in its colour index 1, and
// counts how often it is drawn.
class TFill : public TView {
 public:
  TFill(const TRect& r, char32_t ch) : TView(r), ch_(ch) {}
  int Draws = 0;
  void Draw() override {
    ++Draws;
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

TEST_F(ViewTest, AWindowInFrontDrawsItselfAndWhatItsShadowFallsOnOnly) {
  // Five views stacked at one place, one under where the window's shadow
  // will fall, and one far away.
  std::vector<TFill*> stack;
  for (int i = 0; i < 5; ++i) {
    stack.push_back(new TFill(TRect(10, 2, 30, 10), static_cast<char32_t>('a' + i)));
    TProgram::DeskTop->Insert(stack.back());
  }
  auto* below = new TFill(TRect(10, 10, 30, 12), 's');
  auto* away = new TFill(TRect(50, 2, 60, 4), 'z');
  TProgram::DeskTop->Insert(below);
  TProgram::DeskTop->Insert(away);
  auto counts = [&] {
    std::vector<int> n;
    for (TFill* f : stack)
      n.push_back(std::exchange(f->Draws, 0));
    n.push_back(std::exchange(below->Draws, 0));
    n.push_back(std::exchange(away->Draws, 0));
    return n;
  };
  counts();
  auto* window = new TWindow(TRect(10, 2, 30, 10), "W", wnNoNumber);
  TProgram::DeskTop->Insert(window);
  // Only the view under the shadow's bottom strip is drawn again.
  EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(display.Attr(12, 11), 0x08);
  EXPECT_EQ(display.Attr(11, 11), below->MapColor(1));
  // Closing it draws the frontmost of the stack, which hides the others.
  TProgram::DeskTop->Remove(window);
  delete window;
  EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0, 1, 1, 0}));
  EXPECT_EQ(display.Text(10, 3, 20), std::string(20, 'e'));
  EXPECT_EQ(display.Attr(12, 11), below->MapColor(1));
}

TEST_F(ViewTest, AShadowOnAWindowDrawsOnlyThePartsOfItThatItFallsOn) {
  auto* behind = new TWindow(TRect(10, 10, 30, 16), "B", wnNoNumber);
  auto* inside = new TFill(TRect(1, 1, 19, 5), 'i');
  behind->Insert(inside);
  TProgram::DeskTop->Insert(behind);
  inside->Draws = 0;
  // The new window's bottom shadow strip falls on the top row of the frame
  // behind (desktop row 10, screen row 11), not on its inside.
  TProgram::DeskTop->Insert(new TWindow(TRect(10, 2, 30, 10), "W", wnNoNumber));
  EXPECT_EQ(inside->Draws, 0);
  EXPECT_EQ(display.Attr(14, 11), 0x08);
  EXPECT_EQ(display.Text(14, 11, 1), "\u2500");  // the passive frame, shaded
  EXPECT_EQ(display.Text(11, 12, 3), "iii");
}

TEST_F(ViewTest, DrawingOnlyWhatChangesGivesTheScreenThatAWholeRedrawGives) {
  // Windows with shadows opened, closed, moved, raised, hidden and shown at
  // random: after each step the screen must equal a redraw of everything.
  std::mt19937 random(20240229);
  std::vector<TWindow*> windows;
  auto pick = [&] { return windows[random() % windows.size()]; };
  for (int step = 0; step < 300; ++step) {
    int op = windows.empty() ? 0 : static_cast<int>(random() % 6);
    std::string what;
    if (op == 0 || windows.size() < 3) {
      int x = static_cast<int>(random() % 70) - 5, y = static_cast<int>(random() % 20) - 2;
      int w = 16 + static_cast<int>(random() % 20), h = 6 + static_cast<int>(random() % 8);
      auto* window = new TWindow(TRect(x, y, x + w, y + h), "W", wnNoNumber);
      window->Insert(new TFill(TRect(1, 1, w - 1, h - 1), static_cast<char32_t>('a' + step % 26)));
      TProgram::DeskTop->Insert(window);
      windows.push_back(window);
      what = "open";
    } else if (op == 1) {
      TWindow* window = pick();
      std::erase(windows, window);
      delete window;
      what = "close";
    } else if (op == 2) {
      pick()->MoveTo(static_cast<int>(random() % 70) - 5, static_cast<int>(random() % 20) - 2);
      what = "move";
    } else if (op == 3) {
      pick()->Select();
      what = "raise";
    } else if (op == 4) {
      TWindow* window = pick();
      window->GrowTo(16 + static_cast<int>(random() % 30), 6 + static_cast<int>(random() % 10));
      what = "resize";
    } else {
      TWindow* window = pick();
      if (window->GetState(sfVisible))
        window->Hide();
      else
        window->Show();
      what = "hide or show";
    }
    std::vector<TCell> drawn = TScreen::Cells();
    app.Redraw();
    ASSERT_TRUE(drawn == TScreen::Cells()) << "step " << step << ": " << what;
  }
}

TEST_F(ViewTest, ViewsSqueezedByASmallScreenGetTheirOwnBoundsBack) {
  // A dialog with views that follow its right edge in each way, and a
  // window that scales with the desktop.
  auto* dialog = new TDialog(TRect(0, 0, 62, 15), "Dialog");
  dialog->Options |= ofCentered;
  auto* label = new TFill(TRect(2, 2, 14, 3), 'l');
  label->GrowMode = gfGrowHiX;
  auto* list = new TFill(TRect(2, 4, 59, 11), 'L');
  list->GrowMode = gfGrowHiX | gfGrowHiY;
  auto* counter = new TFill(TRect(54, 12, 59, 13), 'c');
  counter->GrowMode = gfGrowLoX | gfGrowHiX;
  for (TView* v :
       {static_cast<TView*>(label), static_cast<TView*>(list), static_cast<TView*>(counter)})
    dialog->Insert(v);
  auto* window = new TWindow(TRect(52, 2, 80, 18), "W", wnNoNumber);
  TProgram::DeskTop->Insert(window);
  TProgram::DeskTop->Insert(dialog);
  std::vector<TView*> views{dialog, label, list, counter, window};
  std::vector<TRect> bounds;
  for (TView* v : views)
    bounds.push_back(v->GetBounds());
  std::vector<std::string> screen = display.Rows();

  const struct {
    const char* what;
    std::vector<TPoint> sizes;
  } cases[] = {
      {"narrower than the dialog", {{50, 25}, {80, 25}}},
      {"narrower in two steps, wider in two", {{50, 25}, {40, 25}, {60, 25}, {80, 25}}},
      {"narrower than a window may be", {{10, 8}, {80, 25}}},
      {"lower than the dialog", {{80, 12}, {80, 25}}},
      {"wider first, then narrower, then back", {{120, 40}, {45, 20}, {80, 25}}},
  };
  for (const auto& c : cases) {
    for (TPoint size : c.sizes) {
      display.SetSize(size);
      app.ScreenChanged();
    }
    for (size_t i = 0; i < views.size(); ++i)
      EXPECT_EQ(views[i]->GetBounds(), bounds[i]) << c.what << ", view " << i;
    EXPECT_EQ(display.Rows(), screen) << c.what;
  }
  // A window moved while squeezed keeps its own size, moved as far from
  // its own place as it was moved from where the squeeze showed it (as
  // wide as the screen).
  display.SetSize({50, 25});
  app.ScreenChanged();
  EXPECT_EQ(dialog->GetBounds(), TRect(0, 4, 50, 19));
  dialog->MoveTo(3, 2);
  display.SetSize({80, 25});
  app.ScreenChanged();
  EXPECT_EQ(dialog->GetBounds(), TRect(12, 2, 74, 17));
  EXPECT_EQ(counter->GetBounds(), TRect(54, 12, 59, 13));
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
