// A fixed-seed storm of masks and names as a user might type them, or
// worse: the split and the wildcard match take anything without a crash, a
// hang or a sanitizer report, and keep their few promises. Their fuzz
// target steers the same storm.
#include <gtest/gtest.h>

#include <string>

#include "dos/wildcard.h"
#include "support/mask_storm.h"
#include "support/storm_choices.h"

namespace {

TEST(MaskStorm, TheSplitTakesAnyMask) {
  RandomChoices choices(1222);
  MaskStorm storm(choices);
  for (int round = 0; round < 20000; ++round) {
    std::string mask = storm.Mask();
    EXPECT_EQ(CheckMaskSplit(mask), "") << "round " << round << ": " << mask;
  }
}

TEST(MaskStorm, TheMatchTakesAnyPatternAndName) {
  RandomChoices choices(2026);
  MaskStorm storm(choices);
  for (int round = 0; round < 20000; ++round) {
    std::string pattern = storm.Text(30);
    std::string name = storm.Text(30);
    EXPECT_EQ(CheckWildcard(pattern, name), "") << "round " << round << ": " << pattern;
  }
}

TEST(MaskStorm, ManyStarsOnALongNameStayQuick) {
  // A pattern that would make a matcher that backtracks at every star take
  // exponential time: each case below is decided at once.
  std::string stars;
  for (int i = 0; i < 200; ++i)
    stars += "*a";
  const std::string longName(20000, 'a');
  EXPECT_FALSE(dos::MatchesWildcard(stars + "b", longName));
  EXPECT_TRUE(dos::MatchesWildcard(stars, longName));
  EXPECT_FALSE(dos::MatchesWildcard(stars + ".*b", longName + ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaa"));
  EXPECT_TRUE(dos::MatchesWildcard(std::string(5000, '?'), longName.substr(0, 4000)));
}

}  // namespace
