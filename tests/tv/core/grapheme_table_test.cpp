// The grapheme table: one number per grapheme with marks, the same number
// each time, and the base alone once the table is full.
#include "tv/core/grapheme_table.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

constexpr TCellMarks kAcute{0x0301, 0, 0, 0};
constexpr TCellMarks kFamily{0x200D, 0x1F469, 0x200D, 0x1F467};

TEST(TGraphemeTable, EachGraphemeHasOneNumberThatGivesItBack) {
  EXPECT_EQ(TGraphemeTable::Intern('e', TCellMarks{}), U'e');  // plain: itself
  char32_t acute = TGraphemeTable::Intern('e', kAcute);
  char32_t family = TGraphemeTable::Intern(0x1F468, kFamily);
  EXPECT_GE(acute, kFirstGrapheme);
  EXPECT_NE(acute, family);
  EXPECT_NE(acute, TGraphemeTable::Intern('a', kAcute));
  EXPECT_EQ(TGraphemeTable::Intern('e', kAcute), acute);
  EXPECT_EQ(TGraphemeTable::Base(acute), U'e');
  EXPECT_EQ(TGraphemeTable::Marks(acute), kAcute);
  EXPECT_EQ(TGraphemeTable::Base(family), U'\U0001F468');
  EXPECT_EQ(TGraphemeTable::Marks(family), kFamily);
  EXPECT_EQ(TGraphemeTable::Base('x'), U'x');
  EXPECT_EQ(TGraphemeTable::Marks('x'), TCellMarks{});
  EXPECT_EQ(TGraphemeTable::Base(kWideTail), kWideTail);
}

// In a child process: filling the table would change it for the other tests.
TEST(TGraphemeTableDeathTest, OnceFullNewGraphemesAreTheirBaseAndOldOnesStay) {
  EXPECT_EXIT(
      {
        char32_t first = TGraphemeTable::Intern('e', kAcute);
        for (char32_t base = 0x4E00; base < 0x4E00 + TGraphemeTable::kCapacity; ++base)
          TGraphemeTable::Intern(base, kAcute);
        bool ok = TGraphemeTable::Intern('q', kAcute) == U'q' &&
                  TGraphemeTable::Intern('e', kAcute) == first &&
                  TGraphemeTable::Marks(first) == kAcute;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tv
