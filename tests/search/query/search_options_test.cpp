// The options' texts: sizes, days and orders as the dialog and the command
// line take them, and the predicates at their limits.
#include "search/query/search_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "support/order_words.h"
#include "support/scoped_env.h"

namespace {

// The largest cases sit at the 64-bit limit: 8589934591G is (2^33 - 1) * 2^30, which is 2^63 -
// 2^30 and fits, while 8589934592G is exactly 2^63, one more than a signed 64-bit size holds. A
// fraction needs a unit and is cut to a whole byte: 1.0001K is 1024.1024, hence 1024.
TEST(ParseSize, BytesAndUnitsInEitherCase) {
  const struct {
    const char* text;
    bool ok;
    std::int64_t bytes;
  } cases[] = {
      {"0", true, 0},
      {"4096", true, 4096},
      {"10K", true, 10240},
      {"10k", true, 10240},
      {"10KB", true, 10240},
      {" 3 M ", true, 3 << 20},
      {"2G", true, 2ll << 30},
      {"1.5K", true, 1536},
      {"0.5m", true, 512 * 1024},
      {"1.0001K", true, 1024},  // rounded down to a byte
      {"8589934591G", true, 8589934591ll << 30},
      {"9223372036854775807", true, 9223372036854775807ll},
      {"9223372036854775808", false, 0},
      {"8589934592G", false, 0},
      {"", false, 0},
      {"K", false, 0},
      {"1.5", false, 0},  // no fraction of a byte
      {"1.K", false, 0},
      {"-1", false, 0},
      {"10X", false, 0},
      {"1 0", false, 0},
      {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects -7, so finding it again after a refusal shows that a failed parse leaves the
    // caller's value alone.
    std::int64_t bytes = -7;
    EXPECT_EQ(ParseSize(c.text, bytes), c.ok) << c.text;
    if (c.ok)
      EXPECT_EQ(bytes, c.bytes) << c.text;
    else
      EXPECT_EQ(bytes, -7) << c.text;
  }
}

TEST(SizeText, IsAsShortAsItIsExactAndReadsBack) {
  for (std::int64_t bytes : {0ll, 1ll, 1023ll, 1024ll, 1536ll, 1ll << 20, 3ll << 30, 5ll << 40}) {
    std::int64_t back = -1;
    ASSERT_TRUE(ParseSize(SizeText(bytes), back)) << SizeText(bytes);
    EXPECT_EQ(back, bytes);
  }
  // A unit is used where it divides the size evenly: 10240 is 10 * 1024. 1536 stays in bytes,
  // though ParseSize would read "1.5K" as the same number.
  EXPECT_EQ(SizeText(10240), "10K");
  EXPECT_EQ(SizeText(1536), "1536");
  EXPECT_EQ(SizeText(2ll << 30), "2G");
}

class DayTest : public ::testing::Test {
 protected:
  // A zone whose clock changes: days of 23 and 25 hours.
  void SetUp() override {
    // The C library keeps the zone it last read, so tzset() must follow each change of TZ, here
    // and in TearDown.
    tz_.emplace("TZ", "Europe/Berlin");
    tzset();
  }
  void TearDown() override {
    // The variable is let go here and not left to the fixture's destructor, which runs after
    // TearDown and so too late for the tzset() below.
    tz_.reset();
    tzset();
  }
  std::optional<testing_support::ScopedEnv> tz_;
};

TEST_F(DayTest, BothFormsNameTheStartOfTheLocalDay) {
  std::time_t a = 0, b = 0;
  ASSERT_TRUE(ParseDay("12/31/2026", a));
  ASSERT_TRUE(ParseDay("2026-12-31", b));
  EXPECT_EQ(a, b);
  // Proves the midnight is local: midnight UTC would show as hour 1 in Berlin in December.
  std::tm tm{};
  localtime_r(&a, &tm);
  EXPECT_EQ(tm.tm_hour, 0);
  EXPECT_EQ(tm.tm_min, 0);
  EXPECT_EQ(tm.tm_mday, 31);
  EXPECT_EQ(DayText(a), "12/31/2026");
  ASSERT_TRUE(ParseDay("3/5/2024", a));
  EXPECT_EQ(DayText(a), "03/05/2024");
  // Days that do not exist must be refused outright; mktime alone would carry 02/30 over into
  // March.
  for (const char* bad : {"", "2026-13-01", "02/30/2026", "2026-04-31", "12/31/26", "31.12.2026",
                          "2026-1-", "x2026-01-01", "1969-12-31", "12/31/2026x"}) {
    std::time_t t = 5;
    EXPECT_FALSE(ParseDay(bad, t)) << bad;
    EXPECT_EQ(t, 5) << bad;
  }
}

TEST_F(DayTest, ADayEndsAtTheNextMidnightAlsoWhereTheClockChanges) {
  std::time_t start = 0;
  ASSERT_TRUE(ParseDay("03/29/2026", start));  // 23 hours
  // Adding a fixed 86400 seconds would land at 01:00 on the 30th here, and at 23:00 of the same
  // day in the October case.
  EXPECT_EQ(NextDay(start) - start, 23 * 3600);
  ASSERT_TRUE(ParseDay("10/25/2026", start));  // 25 hours
  EXPECT_EQ(NextDay(start) - start, 25 * 3600);
  ASSERT_TRUE(ParseDay("12/31/2026", start));
  EXPECT_EQ(DayText(NextDay(start)), "01/01/2027");
}

TEST_F(DayTest, DatesTakeWholeDaysAtBothEnds) {
  TSearchOptions o;
  std::time_t first = 0;
  std::time_t last = 0;
  ASSERT_TRUE(ParseDay("03/01/2026", first));
  ASSERT_TRUE(ParseDay("03/02/2026", last));
  o.FromDay = first;
  o.ToDay = last;
  // With only the two days set the clock plays no part in the expected answers, so 0 will do.
  TTimeBounds b = o.DateBounds(0);
  std::time_t after = NextDay(last);
  EXPECT_FALSE(b.Takes(first - 1));  // 23:59:59 the day before
  EXPECT_TRUE(b.Takes(first));
  EXPECT_TRUE(b.Takes(after - 1));  // 23:59:59 of the last day
  EXPECT_FALSE(b.Takes(after));
  // Within the last N days: N times 24 hours back from now.
  TSearchOptions within;
  within.WithinDays = 2;
  std::time_t now = 1'800'000'000;
  TTimeBounds w = within.DateBounds(now);
  // The limit is inclusive: 2 * 86400 is 172800 seconds back, and one second more is out.
  EXPECT_TRUE(w.Takes(now - 2 * 86400));
  EXPECT_FALSE(w.Takes(now - 2 * 86400 - 1));
  EXPECT_TRUE(w.Takes(now + 100));  // a date ahead of the clock
  EXPECT_TRUE(TSearchOptions().DateBounds(now).Takes(0));
}

TEST(SearchOptions, SizesTakeFilesAtTheLimitsAndNoDirectory) {
  TSearchOptions o;
  o.MinSize = 10;
  o.MaxSize = 20;
  struct stat file {};
  file.st_mode = S_IFREG | 0644;
  struct stat dir {};
  dir.st_mode = S_IFDIR | 0755;
  for (std::int64_t size : {9, 10, 20, 21}) {
    file.st_size = size;
    EXPECT_EQ(o.SizeTakes(file), size >= 10 && size <= 20) << size;
  }
  dir.st_size = 15;
  // 15 lies within 10 to 20, so it is being a directory that bars it; with no size limit set, the
  // next check lets the same directory through.
  EXPECT_FALSE(o.SizeTakes(dir));
  EXPECT_TRUE(TSearchOptions().SizeTakes(dir));
  // -1 lifts the upper limit, while the lower one of 10 still holds.
  o.MaxSize = -1;
  file.st_size = 1ll << 40;
  EXPECT_TRUE(o.SizeTakes(file));
}

TEST(SearchOptions, TheSummarySaysWhichAreOn) {
  TSearchOptions o;
  EXPECT_EQ(o.Summary(), "");
  EXPECT_FALSE(o.Filters());
  o.Containing = {"ssl_ctx", true, false};
  o.MinSize = 10240;
  o.MaxSize = 1 << 20;
  o.WithinDays = 7;
  o.Kind = TEntryKind::Files;
  o.Hidden = true;
  EXPECT_TRUE(o.Filters());
  // The parts come in a fixed order, joined by commas, and sizes are worded as SizeText gives
  // them: 1 << 20 reads 1M. With only an upper limit, as below, the range becomes "<=100".
  EXPECT_EQ(o.Summary(), "text \"ssl_ctx\" case, 10K-1M, 7 days, files, hidden");
  TSearchOptions r;
  r.Containing = {"a+b", false, true};
  r.MaxSize = 100;
  r.Kind = TEntryKind::Dirs;
  EXPECT_EQ(r.Summary(), "regex \"a+b\", <=100, directories");
}

TEST(ParseDays, AWholeNumberOfDays) {
  const struct {
    const char* text;
    bool ok;
    int days;
  } cases[] = {{"7", true, 7},       {" 30 ", true, 30}, {"100000", true, 100000},
               {"100001", false, 0}, {"0", false, 0},    {"-1", false, 0},
               {"1.5", false, 0},    {"7d", false, 0},   {"", false, 0}};
  for (const auto& c : cases) {
    int days = -3;
    EXPECT_EQ(ParseDays(c.text, days), c.ok) << c.text;
    // One check covers both outcomes: the parsed number on success, the untouched -3 on a refusal.
    EXPECT_EQ(days, c.ok ? c.days : -3) << c.text;
  }
}

TEST(ParseOrder, TheWordsOfEachOrder) {
  // Relies on the orders being numbered from 0 without gaps; each one needs a word that ParseOrder
  // reads back to the same order.
  for (int i = 0; i < kListOrders; ++i) {
    auto order = static_cast<TListOrder>(i);
    TListOrder back = TListOrder::Name;
    ASSERT_TRUE(ParseOrder(OrderWord(order), back));
    EXPECT_EQ(back, order);
  }
  TListOrder o = TListOrder::Largest;
  EXPECT_FALSE(ParseOrder("Name", o));
  EXPECT_FALSE(ParseOrder("", o));
  EXPECT_EQ(o, TListOrder::Largest);
}

// The first day of 1970 is a day: where it starts at time 0 it still bounds
// the dates, at either end.
TEST(SearchOptions, TheFirstDayOf1970BoundsTheDates) {
  // UTC makes the day start at exactly 0; in Berlin it would start at -3600 and the case of a zero
  // limit would be missed.
  testing_support::ScopedEnv tz("TZ", "UTC");
  tzset();
  std::time_t day = -1;
  ASSERT_TRUE(ParseDay("01/01/1970", day));
  ASSERT_EQ(day, 0);
  const std::time_t k2027 = 1'800'000'000;
  const struct {
    bool from;
    std::time_t time;
    bool takes;
  } cases[] = {
      {false, k2027, false}, {false, 86399, true}, {false, 86400, false}, {false, -1, true},
      {true, -1, false},     {true, 0, true},      {true, k2027, true},
  };
  for (const auto& c : cases) {
    TSearchOptions o;
    (c.from ? o.FromDay : o.ToDay) = day;
    // A limit of 0 must count as set, so zero cannot stand for "no date". As the last day it ends
    // before 86400: 86399 is taken, 86400 is not, and -1 is, there being no lower limit.
    EXPECT_TRUE(o.DateLimited());
    EXPECT_EQ(o.DateBounds(k2027).Takes(c.time), c.takes)
        << (c.from ? "from" : "until") << " 01/01/1970, time " << c.time;
  }
  // TZ goes back first and is then read again, or later tests in this process would still run in
  // UTC.
  tz.Restore();
  tzset();
}

}  // namespace
