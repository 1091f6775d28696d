#include "dos/dos_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>

#include "support/scoped_env.h"

namespace {

// Local time is the host's: pin it for exact expectations.
class DosTimeTest : public testing::Test {
 protected:
  void SetUp() override {
    tz_.Set("UTC0");
    tzset();
  }
  void TearDown() override {
    tz_.Restore();
    tzset();
  }

 private:
  testing_support::ScopedEnv tz_{"TZ"};
};

TEST_F(DosTimeTest, PacksTheFatLayout) {
  dos::DateTime dt{2021, 3, 4, 5, 6, 8};
  std::uint32_t packed = dos::PackTime(dt);
  EXPECT_EQ(packed >> 16, (41u << 9) | (3u << 5) | 4u);
  EXPECT_EQ(packed & 0xFFFF, (5u << 11) | (6u << 5) | 4u);
  EXPECT_EQ(dos::UnpackTime(packed), dt);
}

TEST_F(DosTimeTest, UnpacksEveryFieldOfTheExtremes) {
  EXPECT_EQ(dos::UnpackTime(0), (dos::DateTime{1980, 0, 0, 0, 0, 0}));
  EXPECT_EQ(dos::UnpackTime(0xFFFFFFFF), (dos::DateTime{2107, 15, 31, 31, 63, 62}));
}

TEST_F(DosTimeTest, HostTimesBecomeLocalTimeClampedToTheFormat) {
  struct Case {
    std::time_t t;
    dos::DateTime expected;
  };
  const Case cases[] = {
      {1614834368, {2021, 3, 4, 5, 6, 8}},
      {1614834369, {2021, 3, 4, 5, 6, 8}},         // odd seconds round down
      {315532800, {1980, 1, 1, 0, 0, 0}},          // the first moment
      {315532799, {1980, 1, 1, 0, 0, 0}},          // 1979 clamps up
      {0, {1980, 1, 1, 0, 0, 0}},                  // 1970
      {-86400 * 365, {1980, 1, 1, 0, 0, 0}},       // before 1970
      {4354819199, {2107, 12, 31, 23, 59, 58}},    // the last second
      {4354819200, {2107, 12, 31, 23, 59, 58}},    // 2108 clamps down
      {253402300799, {2107, 12, 31, 23, 59, 58}},  // year 9999
      {INT64_MAX, {2107, 12, 31, 23, 59, 58}},     // beyond any calendar
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos::UnpackTime(dos::PackHostTime(c.t)), c.expected) << c.t;
}

TEST_F(DosTimeTest, FollowsTheLocalZone) {
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_EQ(dos::UnpackTime(dos::PackHostTime(1614834368)), (dos::DateTime{2021, 3, 4, 0, 6, 8}));
  // 1980-01-01 03:00 UTC is still 1979 in EST
  EXPECT_EQ(dos::UnpackTime(dos::PackHostTime(315543600)), (dos::DateTime{1980, 1, 1, 0, 0, 0}));
}

TEST_F(DosTimeTest, ThePackerGivesWhatEachConversionGives) {
  // Zones a whole hour off, three quarters off, with a half-hour summer
  // shift, and with the usual one.
  for (const char* zone : {"UTC", "Asia/Kathmandu", "Australia/Lord_Howe", "America/New_York"}) {
    setenv("TZ", zone, 1);
    tzset();
    dos::HostTimePacker packer;
    std::mt19937_64 random(7);
    std::time_t t = 1'600'000'000;
    for (int i = 0; i < 20000; ++i) {
      // Mostly small steps (as files of one directory), some far jumps.
      t += i % 50 == 0 ? static_cast<std::time_t>(random() % 400'000'000) - 200'000'000
                       : static_cast<std::time_t>(random() % 1200);
      ASSERT_EQ(packer.Pack(t), dos::PackHostTime(t)) << zone << " " << t;
    }
    for (std::time_t edge : {std::time_t{0}, std::time_t{315532800}, std::time_t{4354819199}})
      EXPECT_EQ(packer.Pack(edge), dos::PackHostTime(edge)) << zone << " " << edge;
  }
}

TEST_F(DosTimeTest, TimeOfDayIsInRange) {
  std::uint16_t h, m, s, hund;
  dos::GetTime(h, m, s, hund);
  EXPECT_LT(h, 24);
  EXPECT_LT(m, 60);
  EXPECT_LT(s, 61);
  EXPECT_LT(hund, 100);
}

}  // namespace
