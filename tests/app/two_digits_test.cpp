/*
 * Checks by table that numbers below ten gain a leading zero while longer ones keep all their
 * digits, and that the clock's time text pads its parts the same way.
 */
#include "app/two_digits.h"

#include <gtest/gtest.h>

#include "app/clock_indicator.h"

namespace {

TEST(TwoDigits, PadsToTwoDigitsAndKeepsLongerNumbers) {
  struct Case {
    uint16_t value;
    const char* text;
  };
  const Case cases[] = {{0, "00"},  {7, "07"},  {9, "09"},    {10, "10"},   {42, "42"},
                        {59, "59"}, {99, "99"}, {100, "100"}, {123, "123"}, {65535, "65535"}};
  for (const Case& c : cases)
    EXPECT_EQ(TwoDigits(c.value), c.text) << c.value;
}

TEST(ClockFormatTime, IsEightCharactersInTwentyFourHourForm) {
  struct Case {
    uint16_t hour, minute, second;
    const char* text;
  };
  // An hour of 100 is neither wrapped nor cut, so that text grows to nine characters.
  const Case cases[] = {
      {0, 0, 0, "00:00:00"},    {9, 5, 3, "09:05:03"},    {12, 0, 59, "12:00:59"},
      {23, 59, 59, "23:59:59"}, {13, 10, 10, "13:10:10"}, {100, 7, 0, "100:07:00"},
  };
  TClockIndicator clock(tv::TRect(0, 0, 9, 1));
  for (const Case& c : cases)
    EXPECT_EQ(clock.FormatTime(c.hour, c.minute, c.second), c.text) << c.text;
}

}  // namespace
