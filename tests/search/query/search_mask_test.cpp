// How a mask is taken apart: relative or absolute, the directory to
// enter, and the pattern.
#include "search/query/search_mask.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(IsRelativeMask, DecidesOnTheMaskWithoutItsOuterBlanks) {
  const struct {
    const char* mask;
    bool relative;
  } cases[] = {
      {"*.TXT", true},      {"", true},           {"   ", true},       {"SRC\\*.PAS", true},
      {"\\*.TXT", false},   {"C:\\*.BAT", false}, {"  C:\\X", false},  {"D:*.TXT", false},
      {" \\SRC\\ ", false}, {"C", true},          {":x", true},        {"/tmp/*.txt", false},
      {" /x", false},       {"c:/x/*.h", false},  {"SRC/*.PAS", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsRelativeMask(c.mask), c.relative) << c.mask;
}

TEST(PrepareMaskDir, DropsATrailingBackslashExceptAtARoot) {
  const struct {
    const char* part;
    const char* prepared;
  } cases[] = {
      {"C:\\SRC\\", "C:\\SRC"},
      {"\\SRC\\", "\\SRC"},
      {"C:\\", "C:\\"},
      {"\\", "\\"},
      {"D:", "D:"},
      {"C:\\A\\B\\", "C:\\A\\B"},
      {"/tmp/", "/tmp"},
      {"c:/", "c:/"},
      {"/", "/"},
      {"C:\\A/", "C:\\A"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrepareMaskDir(c.part), c.prepared) << c.part;
}

TEST(SplitMask, GivesTheDirectoryToEnterOnlyForAnAbsoluteMaskAndThePatterns) {
  const struct {
    const char* mask;
    bool relative;
    const char* dir;
    const char* pattern;
  } cases[] = {
      {"C:\\SRC\\*.PAS", false, "C:\\SRC", "*.PAS"},
      {"C:\\*.BAT", false, "C:\\", "*.BAT"},
      {"SRC\\*.PAS", true, "", "*.PAS"},
      {"C:\\DOCS\\", false, "C:\\DOCS", ""},
      {"C:\\DOCS", false, "C:\\", "DOCS"},
      {"D:*.TXT", false, "D:", "*.TXT"},
      {"\\*.TXT ", false, "\\", "*.TXT "},
      {"", true, "", ""},
      {"/tmp/*.txt", false, "/tmp", "*.txt"},
      {"c:/include/*.h", false, "c:/include", "*.h"},
      {"1:\\*.*", false, "1:\\", "*.*"},
      // Several masks: any of their names below the first one's directory.
      {"*.c;*.h", true, "", "*.c;*.h"},
      {"C:\\src\\*.c;*.h", false, "C:\\src", "*.c;*.h"},
      // The directory parts of the later masks are dropped.
      {"C:\\src\\*.c;D:\\inc\\*.h", false, "C:\\src", "*.c;*.h"},
      {"*.c;\\inc\\*.h", true, "", "*.c;*.h"},
      {"\\src\\*.c;*.h;*.cpp", false, "\\src", "*.c;*.h;*.cpp"},
      // Blanks beside a `;` go; the outer ones stay.
      {"*.c ; *.h", true, "", "*.c;*.h"},
      {" *.c; *.h ", true, "", " *.c;*.h "},
      {"C:\\x\\*.c ;*.h", false, "C:\\x", "*.c;*.h"},
      // Empty masks go.
      {"*.c;;*.h;", true, "", "*.c;*.h"},
      {";*.h", true, "", "*.h"},
      {"C:\\src\\;*.h", false, "C:\\src", "*.h"},
      {";", true, "", ""},
      {" ; ", true, "", ""},
  };
  for (const auto& c : cases) {
    TSearchMask split = SplitMask(c.mask);
    EXPECT_EQ(split.Relative, c.relative) << c.mask;
    EXPECT_EQ(split.Dir, c.dir) << c.mask;
    EXPECT_EQ(split.Pattern, c.pattern) << "[" << c.mask << "]";
  }
}

// Random masks from the characters that matter to the split: the split
// never fails, and its parts always add up to what the mask says.
TEST(SplitMask, StormOfRandomMasks) {
  const std::string alphabet = "\\/:.*? aZ1\t";
  std::mt19937 rng(56);
  std::uniform_int_distribution<size_t> length(0, 12);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  for (int round = 0; round < 20000; ++round) {
    std::string mask;
    for (size_t n = length(rng); n > 0; --n)
      mask += alphabet[pick(rng)];
    TSearchMask split = SplitMask(mask);
    std::string trimmed = TrimLeft(TrimRight(mask));
    bool absolute = !trimmed.empty() && (trimmed[0] == '\\' || trimmed[0] == '/' ||
                                         (trimmed.size() >= 2 && trimmed[1] == ':'));
    ASSERT_EQ(split.Relative, !absolute) << mask;
    // The pattern is what follows the last separator or colon.
    size_t cut = mask.find_last_of("\\/:");
    std::string rest = cut == std::string::npos ? mask : mask.substr(cut + 1);
    ASSERT_EQ(split.Pattern, rest) << mask;
    if (split.Relative) {
      ASSERT_EQ(split.Dir, "") << mask;
    } else {
      // The directory part, less a trailing separator unless at a root.
      std::string part = mask.substr(0, mask.size() - rest.size());
      ASSERT_TRUE(split.Dir == part || split.Dir + part.back() == part) << mask;
    }
  }
}

}  // namespace
