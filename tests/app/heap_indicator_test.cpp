/*
 * Checks the free-heap indicator on a headless screen: what it shows, when it draws again and how
 * an amount is fitted to a width. Most tests set an amount in a subclass, call Update, then
 * compare the nine cells from column 70 of the bottom row, the count of draws and ShownFree. The
 * last two use the real source of the amount and the bare formatting function.
 */
#include "app/heap_indicator.h"

#include <gtest/gtest.h>

#include "dos/heap.h"
#include "support/headless_app.h"
#include "tv/app/application.h"

namespace {

// A heap indicator reading a free amount the test sets, counting its draws.
class TestHeap : public THeapIndicator {
 public:
  explicit TestHeap(const tv::TRect& bounds) : THeapIndicator(bounds) {
    // The lambda reads the member through `this`, so assigning to free changes what the next
    // reading gives.
    FreeSource = [this] { return free; };
  }
  void Draw() override {
    ++draws;
    THeapIndicator::Draw();
  }

  int64_t free = 0;
  int draws = 0;
};

class HeapIndicatorTest : public ::testing::Test {
 protected:
  HeapIndicatorTest() {
    heap = new TestHeap(tv::TRect(70, 24, 79, 25));
    // Set before Insert, which draws at once, so the first text on the screen is this amount and
    // not 0.
    heap->free = 123456;
    app.Insert(heap);
  }

  std::string Shown() const { return drivers.display.Text(70, 24, 9); }

  testing_support::HeadlessDrivers drivers;
  tv::TApplication app;
  TestHeap* heap = nullptr;
};

TEST_F(HeapIndicatorTest, ShowsTheAmountRightAlignedInTheMenuColour) {
  // Six digits: three blanks, the last digit in the ninth column.
  EXPECT_EQ(Shown(), "   123456");
  EXPECT_EQ(heap->ShownFree, 123456);
  EXPECT_EQ(drivers.display.Text(78, 24, 1), "6");
  for (int x = 70; x < 79; ++x)
    EXPECT_EQ(drivers.display.Attr(x, 24), 0x70) << x;
}

TEST_F(HeapIndicatorTest, RedrawsOnlyWhenTheAmountChanges) {
  struct Step {
    int64_t free;
    bool redraws;
    const char* shown;
  };
  // Order matters: each row is judged against the one before, and the first repeats the fixture's
  // amount, so it must not draw.
  const Step steps[] = {
      {123456, false, "   123456"},   {123456, false, "   123456"}, {123400, true, "   123400"},
      {536870912, true, "536870912"}, {0, true, "        0"},       {0, false, "        0"},
  };
  for (const Step& step : steps) {
    heap->free = step.free;
    int before = heap->draws;
    heap->Update();
    EXPECT_EQ(heap->draws - before, step.redraws ? 1 : 0) << step.free;
    EXPECT_EQ(Shown(), step.shown) << step.free;
    EXPECT_EQ(heap->ShownFree, step.free);
  }
}

TEST_F(HeapIndicatorTest, AHiddenIndicatorKeepsAskingUntilItCanDraw) {
  heap->Hide();
  heap->free = 99;
  heap->Update();
  heap->Update();
  // Update records nothing itself: only a draw does.
  EXPECT_EQ(heap->ShownFree, 123456);
  // Setting the flag directly draws nothing, so the new amount can only appear through Update.
  heap->State |= tv::sfVisible;
  heap->Update();
  EXPECT_EQ(heap->ShownFree, 99);
  EXPECT_EQ(Shown(), "       99");
}

TEST(HeapIndicator, StartsAtZeroAndReadsTheDosAccounting) {
  THeapIndicator heap(tv::TRect(0, 0, 9, 1));
  EXPECT_EQ(heap.ShownFree, 0);
  testing_support::HeadlessDrivers drivers;
  tv::TApplication app;
  auto* shown = new THeapIndicator(tv::TRect(70, 24, 79, 25));
  app.Insert(shown);
  // Inserting drew it with the layer's free heap.
  EXPECT_GT(shown->ShownFree, 0);
  EXPECT_LE(shown->ShownFree, dos::HeapLimit());
}

TEST(FreeHeapText, FitsTheWidthWithoutCuttingDigits) {
  struct Case {
    int64_t bytes;
    int width;
    const char* text;
  };
  // 1000000000 / 1024 is 976562.5, cut to 976562K; 8 << 40 would need ten digits in K, so it moves
  // on to M.
  const Case cases[] = {
      {0, 9, "        0"},
      {123456, 9, "   123456"},
      {999999999, 9, "999999999"},
      // Past nine digits the amount is shown in larger units.
      {1000000000, 9, "  976562K"},
      {8ll << 40, 9, " 8388608M"},
      {123456, 4, "120K"},
      {5, 3, "  5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FreeHeapText(c.bytes, c.width), c.text) << c.bytes << " in " << c.width;
}

}  // namespace
