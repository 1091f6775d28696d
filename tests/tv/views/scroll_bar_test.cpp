// The scroll bar: drawing, arrows, page areas, thumb drag, the wheel, and
// the broadcasts that tell its owner.
#include "tv/views/scroll_bar.h"

#include <gtest/gtest.h>

#include "support/control_test_support.h"

using namespace tv;

namespace {

// Counts the scroll bar broadcasts that reach the dialog's controls.
class TListener : public TView {
 public:
  explicit TListener(const TRect& r) : TView(r) { EventMask |= evBroadcast; }
  void HandleEvent(TEvent& e) override {
    if (e.what != evBroadcast)
      return;
    if (e.message.command == cmScrollBarChanged)
      ++changed;
    if (e.message.command == cmScrollBarClicked)
      ++clicked;
    from = static_cast<TView*>(e.message.infoPtr);
  }
  int changed = 0, clicked = 0;
  TView* from = nullptr;
};

class ScrollBarTest : public testing_support::ControlTest {
 protected:
  // A vertical bar of 7 rows at column 20 from row 2 of the dialog, values
  // 0..10, page step 4.
  void SetUp() override {
    NewDialog();
    bar = new TScrollBar(TRect(20, 2, 21, 9));
    bar->SetParams(0, 0, 10, 4, 1);
    listener = new TListener(TRect(1, 1, 2, 2));
    dialog->Insert(listener);
    dialog->Insert(bar);
    Show();
  }
  std::string Column() const {
    std::string s;
    for (int y = 0; y < 7; ++y)
      s += Text(20, 3 + y, 1);
    return s;
  }
  TPoint Row(int y) const { return bar->MakeGlobal({0, y}); }

  TScrollBar* bar = nullptr;
  TListener* listener = nullptr;
};

TEST_F(ScrollBarTest, DrawsArrowsPageAreaAndThumb) {
  EXPECT_EQ(Column(), "▲■░░░░▼");
  bar->SetValue(5);
  EXPECT_EQ(Column(), "▲░░■░░▼");
  bar->SetValue(10);
  EXPECT_EQ(Column(), "▲░░░░■▼");
  EXPECT_EQ(drivers.display.Attr(20, 3), bar->MapColor(2));
  EXPECT_EQ(drivers.display.Attr(20, 4), bar->MapColor(1));
  // Nothing to scroll: no thumb.
  bar->SetRange(0, 0);
  EXPECT_EQ(Column(), "▲░░░░░▼");
}

TEST_F(ScrollBarTest, HorizontalBarsUseSidewaysArrows) {
  auto* h = new TScrollBar(TRect(2, 10, 12, 11));
  h->SetParams(0, 0, 4, 2, 1);
  dialog->Insert(h);
  EXPECT_EQ(Text(2, 11, 10), "◄■░░░░░░░►");
  Click(h->MakeGlobal({9, 0}));
  EXPECT_EQ(h->Value, 1);
  EXPECT_EQ(Text(2, 11, 10), "◄░░■░░░░░►");
}

struct MouseCase {
  const char* name;
  int start;
  int row;    // where the button goes down
  int ticks;  // auto-repeat events while it is held
  int value;
};

TEST_F(ScrollBarTest, ArrowsAndPageAreasStepAndRepeatWhileHeld) {
  const MouseCase cases[] = {
      {"down arrow", 0, 6, 0, 1},
      {"down arrow held", 0, 6, 2, 3},
      {"up arrow", 5, 0, 0, 4},
      {"up arrow held past the minimum", 1, 0, 3, 0},
      {"page down", 0, 4, 0, 4},
      // The thumb comes to the mouse and the repeat stops there.
      {"page down held", 0, 4, 5, 8},
      {"page up", 10, 2, 0, 6},
  };
  for (const MouseCase& c : cases) {
    bar->SetValue(c.start);
    listener->changed = listener->clicked = 0;
    Hold(Row(c.row), c.ticks);
    EXPECT_EQ(bar->Value, c.value) << c.name;
    EXPECT_EQ(listener->clicked, 1) << c.name;
    EXPECT_GE(listener->changed, 1) << c.name;
  }
}

TEST_F(ScrollBarTest, TheThumbFollowsADrag) {
  listener->changed = 0;
  Drag(Row(1), {Row(3), Row(5)});
  EXPECT_EQ(bar->Value, 10);
  EXPECT_EQ(listener->from, bar);
  EXPECT_EQ(listener->changed, 2);
  Drag(Row(5), {Row(3)});
  EXPECT_EQ(bar->Value, 5);
  EXPECT_EQ(Column(), "▲░░■░░▼");
  // Past the ends the value stays at its limits.
  Drag(Row(3), {bar->MakeGlobal({0, -4})});
  EXPECT_EQ(bar->Value, 0);
}

TEST_F(ScrollBarTest, TheWheelMovesThreeSteps) {
  Wheel(Row(3), mwDown);
  EXPECT_EQ(bar->Value, 3);
  Wheel(Row(3), mwUp);
  Wheel(Row(3), mwUp);
  EXPECT_EQ(bar->Value, 0);
}

TEST_F(ScrollBarTest, SetParamsKeepsTheValueInRangeAndTellsOnlyOfChanges) {
  listener->changed = 0;
  bar->SetParams(20, 0, 10, 4, 1);
  EXPECT_EQ(bar->Value, 10);
  EXPECT_EQ(listener->changed, 1);
  bar->SetStep(2, 1);
  bar->SetValue(10);
  EXPECT_EQ(listener->changed, 1);
  bar->SetRange(5, 3);  // a maximum below the minimum is the minimum
  EXPECT_EQ(bar->Max, 5);
  EXPECT_EQ(bar->Value, 5);
}

}  // namespace
