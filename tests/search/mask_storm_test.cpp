// A fixed-seed storm of masks and names as a user might type them, or
// worse: the split and the wildcard match take anything without a crash, a
// hang or a sanitizer report, and keep their few promises.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dos/path.h"
#include "dos/wildcard.h"
#include "search/search_mask.h"

namespace {

class Storm {
 public:
  explicit Storm(uint32_t seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // Mostly the characters that mean something in a mask, some of anything.
  std::string Text(int maxLength) {
    static const std::string kMeaningful = "*?.\\/:  aAzZ09~-_";
    std::string s;
    for (int i = Below(maxLength + 1); i > 0; --i)
      s += Below(4) ? kMeaningful[static_cast<size_t>(Below(static_cast<int>(kMeaningful.size())))]
                    : static_cast<char>(Below(256));
    return s;
  }

 private:
  std::mt19937 random_;
};

TEST(MaskStorm, TheSplitTakesAnyMask) {
  Storm storm(1222);
  for (int round = 0; round < 20000; ++round) {
    std::string mask = storm.Text(round % 100 == 0 ? 5000 : 40);
    if (round % 50 == 0)
      mask = std::string(static_cast<size_t>(storm.Below(3000)), "\\/:."[storm.Below(4)]) + mask;
    SCOPED_TRACE("round " + std::to_string(round));
    TSearchMask split = SplitMask(mask);
    // The pattern is the last part of the mask: it holds no separator.
    EXPECT_EQ(split.Pattern.find_first_of("\\/"), std::string::npos);
    EXPECT_LE(split.Pattern.size(), mask.size());
    // The first of several masks decides.
    EXPECT_EQ(split.Relative, IsRelativeMask(mask.substr(0, mask.find(';'))));
    dos::SplitPath parts = dos::FSplit(mask);
    EXPECT_LE(parts.Dir.size(), dos::kMaxDirPart);
    EXPECT_LE(parts.Name.size(), dos::kMaxNamePart);
    EXPECT_LE(parts.Ext.size(), dos::kMaxExtPart);
    dos::DosPath path = dos::ParseDosPath(mask);
    for (const std::string& component : path.Components)
      EXPECT_FALSE(component.empty());
  }
}

TEST(MaskStorm, TheMatchTakesAnyPatternAndName) {
  Storm storm(2026);
  for (int round = 0; round < 20000; ++round) {
    std::string pattern = storm.Text(30);
    std::string name = storm.Text(30);
    SCOPED_TRACE("round " + std::to_string(round));
    dos::MatchesWildcard(pattern, name);
    if (!name.empty()) {
      // Everything matches "*.*", and a name without wildcards matches
      // itself (but "." and "..", which name directories, not files);
      // `;` parts one mask from the next.
      EXPECT_TRUE(dos::MatchesWildcard("*.*", name)) << name;
      if (name.find_first_of("*?;") == std::string::npos && name != "." && name != "..") {
        EXPECT_TRUE(dos::MatchesWildcard(name, name)) << name;
      }
    }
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
