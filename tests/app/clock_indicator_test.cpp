/*
 * Drives a clock view by hand and checks what it leaves on a headless display. A clock subclass
 * takes its time from a field the test sets and counts its own draws; each test sets that field,
 * calls Update, then reads the text or colours back from the screen. The clock covers columns 71
 * to 79 of row 0. Update compares with the time it showed last, so the order of the calls within a
 * test matters.
 */
#include "app/clock_indicator.h"

#include <gtest/gtest.h>

#include <string>

#include "support/headless_app.h"
#include "tv/app/application.h"

namespace {

struct TimeOfDay {
  uint16_t hour, minute, second;
};

// A clock whose time of day the test sets, and which counts its draws.
class TestClock : public TClockIndicator {
 public:
  explicit TestClock(const tv::TRect& bounds) : TClockIndicator(bounds) {
    // The lambda holds a pointer to this object and reads `now` on each call, so assigning the
    // field is enough to move the time. A copy of the clock would go on reading the original's
    // field.
    TimeSource = [this](uint16_t& h, uint16_t& m, uint16_t& s) {
      h = now.hour;
      m = now.minute;
      s = now.second;
    };
  }
  void Draw() override {
    ++draws;
    TClockIndicator::Draw();
  }

  TimeOfDay now{0, 0, 0};
  int draws = 0;
};

class ClockIndicatorTest : public ::testing::Test {
 protected:
  ClockIndicatorTest() {
    clock = new TestClock(tv::TRect(71, 0, 80, 1));
    app.Insert(clock);
    // Draws caused by the insertion are dropped, so that a test counts from zero.
    clock->draws = 0;
  }

  std::string Shown() const { return drivers.display.Text(71, 0, 9); }

  testing_support::HeadlessDrivers drivers;
  tv::TApplication app;
  TestClock* clock = nullptr;
};

TEST_F(ClockIndicatorTest, StartsNeverShownAndBlank) {
  EXPECT_EQ(clock->Interval, 1);
  // 65535 is no possible second, so the first Update differs from it whatever the time is, and
  // draws.
  EXPECT_EQ(clock->ShownTime.Hour, 65535);
  EXPECT_EQ(clock->ShownTime.Min, 65535);
  EXPECT_EQ(clock->ShownTime.Sec, 65535);
  EXPECT_EQ(clock->TimeText, "");
  EXPECT_EQ(Shown(), "         ");
}

TEST_F(ClockIndicatorTest, RedrawsExactlyWhenTheSecondsChange) {
  struct Step {
    const char* what;
    TimeOfDay now;
    bool redraws;
    const char* shown;
  };
  // Each step is compared with what the steps before it left shown, so the rows can't be reordered
  // freely.
  const Step steps[] = {
      {"first call", {23, 59, 58}, true, "23:59:58 "},
      {"same second", {23, 59, 58}, false, "23:59:58 "},
      {"next second", {23, 59, 59}, true, "23:59:59 "},
      {"wrap 59 to 0", {0, 0, 0}, true, "00:00:00 "},
      {"same second again", {0, 0, 0}, false, "00:00:00 "},
      // Only the seconds are compared: a minute later to the second is
      // taken for the same moment.
      {"a minute later, same second", {0, 1, 0}, false, "00:00:00 "},
      {"a jump", {9, 5, 3}, true, "09:05:03 "},
  };
  for (const Step& step : steps) {
    clock->now = step.now;
    int before = clock->draws;
    clock->Update();
    EXPECT_EQ(clock->draws - before, step.redraws ? 1 : 0) << step.what;
    EXPECT_EQ(Shown(), step.shown) << step.what;
  }
  EXPECT_EQ(clock->ShownTime.Hour, 9);
  EXPECT_EQ(clock->ShownTime.Min, 5);
  EXPECT_EQ(clock->ShownTime.Sec, 3);
  // The date fields are never touched.
  EXPECT_EQ(clock->ShownTime.Year, 65535);
}

TEST_F(ClockIndicatorTest, DrawsInTheMenuBarsNormalColour) {
  clock->now = {12, 34, 56};
  clock->Update();
  ASSERT_EQ(Shown(), "12:34:56 ");
  // Column 40 lies outside the clock and serves as the reference; pinning it to 0x70 keeps the
  // loop from passing on two equally wrong colours.
  uint8_t menuNormal = drivers.display.Attr(40, 0);
  EXPECT_EQ(menuNormal, 0x70);
  for (int x = 71; x < 80; ++x)
    EXPECT_EQ(drivers.display.Attr(x, 0), menuNormal) << x;
}

// A clock of another format, through the virtual slot.
class LongClock : public TestClock {
 public:
  using TestClock::TestClock;
  std::string FormatTime(uint16_t, uint16_t, uint16_t second) override {
    return "seconds " + std::to_string(second) + "!";
  }
};

TEST(ClockIndicator, UpdateFormatsThroughTheVirtualAndKeepsTenCharacters) {
  testing_support::HeadlessDrivers drivers;
  tv::TApplication app;
  auto* clock = new LongClock(tv::TRect(71, 0, 80, 1));
  app.Insert(clock);
  clock->now = {1, 2, 34};
  clock->Update();
  // The formatted text "seconds 34!" has 11 characters: the tenth is the last one kept, and the
  // view's nine columns then cut the 4 as well.
  EXPECT_EQ(clock->TimeText, "seconds 34");
  EXPECT_EQ(drivers.display.Text(71, 0, 9), "seconds 3");
}

TEST(ClockIndicator, AWiderIntervalWaitsForThatManySeconds) {
  testing_support::HeadlessDrivers drivers;
  tv::TApplication app;
  auto* clock = new TestClock(tv::TRect(71, 0, 80, 1));
  app.Insert(clock);
  clock->Interval = 5;
  clock->now = {10, 0, 10};
  clock->Update();
  // From 10 shown, 14 is only 4 seconds on and draws nothing; 15 reaches the interval of 5 and
  // draws once.
  int draws = clock->draws;
  clock->now.second = 14;
  clock->Update();
  EXPECT_EQ(clock->draws, draws);
  EXPECT_EQ(drivers.display.Text(71, 0, 9), "10:00:10 ");
  clock->now.second = 15;
  clock->Update();
  EXPECT_EQ(clock->draws, draws + 1);
  EXPECT_EQ(drivers.display.Text(71, 0, 9), "10:00:15 ");
}

}  // namespace
