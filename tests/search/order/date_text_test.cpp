/*
 * Checks how the fields of a date and time become text, once for display and once as a key for
 * sorting. Both are made of parts cut to a fixed number of digits. For four-digit years the key
 * runs from year to minute at one width, so the plain byte comparison tested last puts keys in
 * order of time.
 */
#include "search/order/date_text.h"

#include <gtest/gtest.h>

namespace {

// Longer values lose their last digits, not their first: 123 gives "12", not "23".
TEST(TwoDigitText, PadsBelowTenAndKeepsTheFirstTwoDigits) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0, "00"},  {7, "07"},  {9, "09"},   {10, "10"},
      {59, "59"}, {99, "99"}, {123, "12"}, {65535, "65"},
  };
  for (auto [value, text] : cases)
    EXPECT_EQ(TwoDigitText(value), text) << value;
}

// The year is cut to four digits but not padded: 12345 gives "1234", 7 stays "7".
TEST(DateTimeParts, GivesFiveTextsAndIgnoresTheSecond) {
  DateTimePartTexts parts = DateTimeParts({2021, 7, 4, 9, 5, 30});
  EXPECT_EQ(parts.Year, "2021");
  EXPECT_EQ(parts.Month, "07");
  EXPECT_EQ(parts.Day, "04");
  EXPECT_EQ(parts.Hour, "09");
  EXPECT_EQ(parts.Min, "05");
  EXPECT_EQ(DateTimeParts({12345, 0, 0, 0, 0, 0}).Year, "1234");
  EXPECT_EQ(DateTimeParts({7, 0, 0, 0, 0, 0}).Year, "7");
}

// Fields out of range are neither refused nor corrected: month 15 and hour 31 appear as they are.
TEST(DateTimeText, DisplaysMonthDayYearHourMinute) {
  struct Case {
    dos::DateTime dt;
    const char* text;
    const char* key;
  };
  const Case cases[] = {
      {{2021, 7, 4, 9, 5, 30}, "07/04/2021 09:05", "202107040905"},
      {{1999, 12, 31, 23, 59, 58}, "12/31/1999 23:59", "199912312359"},
      {{2000, 1, 1, 0, 0, 0}, "01/01/2000 00:00", "200001010000"},       // midnight
      {{2107, 12, 31, 23, 59, 58}, "12/31/2107 23:59", "210712312359"},  // the last one
      {{1980, 0, 0, 0, 0, 0}, "00/00/1980 00:00", "198000000000"},       // a damaged entry
      {{2107, 15, 31, 31, 63, 62}, "15/31/2107 31:63", "210715313163"},
      {{65535, 65535, 65535, 65535, 65535, 65535}, "65/65/6553 65:65", "655365656565"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeText(c.dt), c.text);
    // Filled beforehand to show that the key replaces the old text and is not appended to it.
    std::string key = "previous text";
    SortKeyText(c.dt, key);
    EXPECT_EQ(key, c.key);
  }
}

TEST(DateTimeText, SecondsMakeNoDifference) {
  dos::DateTime early{2021, 3, 4, 5, 6, 0};
  dos::DateTime late{2021, 3, 4, 5, 6, 58};
  EXPECT_EQ(DateTimeText(early), DateTimeText(late));
  std::string a, b;
  SortKeyText(early, a);
  SortKeyText(late, b);
  EXPECT_EQ(CompareText(a, b), 0);
}

// The result is exactly -1, 0 or 1. The strings with a zero byte are given their length, or both
// would end at "a" and compare equal.
TEST(CompareText, IsPlainUnsignedByteOrder) {
  struct Case {
    std::string a, b;
    int result;
  };
  const Case cases[] = {
      {"", "", 0},
      {"abc", "abc", 0},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"", "a", -1},
      {"2", "10", 1},  // characters, not numbers
      {"A.TXT", "A1.TXT", -1},
      {"Z.TXT", "_A.TXT", -1},
      {"a", "B", 1},         // no case folding
      {"\x7f", "\x80", -1},  // bytes above 127 are large, not negative
      {"\xff", "a", 1},
      {std::string("a\0b", 3), std::string("a\0c", 3), -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareText(c.a, c.b), c.result) << '"' << c.a << "\" \"" << c.b << '"';
}

}  // namespace
