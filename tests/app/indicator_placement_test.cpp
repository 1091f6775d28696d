#include <gtest/gtest.h>

#include "app/clock_indicator.h"
#include "app/finder_app.h"
#include "app/heap_indicator.h"
#include "fixed_readings.h"
#include "support/headless_app.h"
#include "tv/views/status_line.h"

namespace {

using app_testing::FixReadings;

// The clock ends at the right edge of the top row; the free count ends one
// column before the right edge of the bottom row.
void ExpectPlaced(const testing_support::HeadlessDrivers& drivers, const TFinderApp& app) {
  tv::TPoint size = drivers.display.Size();
  int w = size.x, h = size.y;
  EXPECT_EQ(app.ClockIndicator->GetBounds(), tv::TRect(w - 9, 0, w, 1));
  EXPECT_EQ(app.HeapIndicator->GetBounds(), tv::TRect(w - 10, h - 1, w - 1, h));
  EXPECT_EQ(drivers.display.Text(w - 9, 0, 9), "09:05:03 ");
  EXPECT_EQ(drivers.display.Text(w - 10, h - 1, 9), "   123456");
  // The last cell of the bottom row is still the status line's.
  EXPECT_EQ(drivers.display.Attr(w - 1, h - 1), drivers.display.Attr(0, h - 1));
}

TEST(IndicatorPlacement, SitsInTheCornersOfScreensOfEverySize) {
  const tv::TPoint sizes[] = {{80, 25}, {100, 30}, {64, 18}, {132, 50}};
  for (tv::TPoint size : sizes) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    testing_support::HeadlessDrivers drivers(size);
    TFinderApp app;
    FixReadings(app);
    ExpectPlaced(drivers, app);
  }
}

TEST(IndicatorPlacement, OnEightyByTwentyFiveTheColumnsAreFixed) {
  testing_support::HeadlessDrivers drivers;
  TFinderApp app;
  FixReadings(app);
  EXPECT_EQ(drivers.display.Text(71, 0, 9), "09:05:03 ");
  EXPECT_EQ(drivers.display.Text(70, 24, 9), "   123456");
  EXPECT_EQ(drivers.display.Text(78, 24, 1), "6");
}

TEST(IndicatorPlacement, ALongHintEndsBeforeTheFreeCount) {
  testing_support::HeadlessDrivers drivers;
  TFinderApp app;
  FixReadings(app);
  tv::TProgram::StatusLine->SetHint(
      "Copied to the clipboard: /home/someone/a/long/way/down/to/file.txt");
  tv::TProgram::StatusLine->DrawView();
  app.HeapIndicator->DrawView();
  // The hint after " Alt-X Exit  F10 Menu │ " up to column 69, the count
  // in 70 to 78, the last cell blank.
  EXPECT_EQ(drivers.display.Text(25, 24, 55),
            "Copied to the clipboar\u2026g/way/down/to/file.txt   123456 ");
}

TEST(IndicatorPlacement, BothAreFrontmostWithTheHeapInFront) {
  testing_support::HeadlessDrivers drivers;
  TFinderApp app;
  const std::vector<tv::TView*>& views = app.Subviews();
  ASSERT_GE(views.size(), 2u);
  EXPECT_EQ(views[views.size() - 1], app.HeapIndicator);
  EXPECT_EQ(views[views.size() - 2], app.ClockIndicator);
}

TEST(IndicatorPlacement, FollowsTheEdgesWhenTheTerminalResizes) {
  const tv::TPoint sizes[] = {{120, 40}, {70, 20}, {80, 25}};
  testing_support::HeadlessDrivers drivers;
  TFinderApp app;
  FixReadings(app);
  for (tv::TPoint size : sizes) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    drivers.display.SetSize(size);
    app.ScreenChanged();
    ExpectPlaced(drivers, app);
  }
}

}  // namespace
