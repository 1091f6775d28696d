// A terminal wider than a view can draw in one line: the program uses the
// columns it can draw and leaves none of its own undrawn.
#include <gtest/gtest.h>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/core/draw_buffer.h"
#include "tv/core/screen.h"
#include "tv/views/desktop.h"

using namespace tv;

namespace {

int UndrawnCells() {
  int undrawn = 0;
  for (const TCell& cell : TScreen::Cells())
    undrawn += cell == TCell{};
  return undrawn;
}

TEST(WideScreen, EveryColumnOfTheProgramIsDrawn) {
  for (int width : {80, TDrawBuffer::kMaxWidth, TDrawBuffer::kMaxWidth + 76, 5000}) {
    SCOPED_TRACE("terminal width " + std::to_string(width));
    testing_support::HeadlessDrivers drivers({width, 25});
    TApplication app;
    EXPECT_EQ(TScreen::Width(), std::min(width, TDrawBuffer::kMaxWidth));
    EXPECT_EQ(app.Size.x, TScreen::Width());
    EXPECT_EQ(UndrawnCells(), 0);
  }
}

// A view wider than its draw buffer, filled from it row by row.
class TWide : public TView {
 public:
  explicit TWide(const TRect& r) : TView(r) {}
  void Draw() override {
    TDrawBuffer b;
    b.MoveChar(0, '#', 0x1E, Size.x);
    WriteLine(0, 0, Size.x, Size.y - 1, b);
    WriteChar(0, Size.y - 1, '=', 1, Size.x);
  }
};

TEST(WideScreen, AViewWiderThanItsDrawBufferDrawsWhatShows) {
  // Placed so that the screen sees its start, its middle, or the last
  // columns that its buffer reaches; no write reads past the buffer.
  for (int left : {0, -500, -(TDrawBuffer::kMaxWidth - 80)}) {
    SCOPED_TRACE("left edge " + std::to_string(left));
    testing_support::HeadlessDrivers drivers;
    TApplication app;
    TProgram::DeskTop->Insert(new TWide(TRect(left, 2, left + TDrawBuffer::kMaxWidth + 300, 4)));
    EXPECT_EQ(drivers.display.Text(0, 3, 80), std::string(80, '#'));
    EXPECT_EQ(drivers.display.Text(0, 4, 3), "===");
  }
}

}  // namespace
