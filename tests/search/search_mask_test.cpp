// How a mask is taken apart: relative or absolute, the directory to
// enter, and the pattern.
#include "search/search_mask.h"

#include <gtest/gtest.h>

namespace {

// After trimming, a leading backslash or a colon as second character makes a mask absolute, so
// "D:*.TXT" counts, while "C" and ":x" stay relative.
TEST(IsRelativeMask, DecidesOnTheMaskWithoutItsOuterBlanks) {
  const struct {
    const char* mask;
    bool relative;
  } cases[] = {
      {"*.TXT", true},      {"", true},           {"   ", true},      {"SRC\\*.PAS", true},
      {"\\*.TXT", false},   {"C:\\*.BAT", false}, {"  C:\\X", false}, {"D:*.TXT", false},
      {" \\SRC\\ ", false}, {"C", true},          {":x", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsRelativeMask(c.mask), c.relative) << c.mask;
}

// "C:\" keeps its backslash because a bare "C:" means the drive's current directory in DOS, not
// its root; "D:" likewise gains none.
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
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrepareMaskDir(c.part), c.prepared) << c.part;
}

TEST(SplitMask, GivesTheDirectoryToEnterOnlyForAnAbsoluteMask) {
  const struct {
    const char* mask;
    bool relative;
    // Empty for a relative mask even when it names a directory: "SRC\*.PAS" gives no "SRC" here.
    const char* dir;
    // What follows the last backslash or colon, trailing blank included; "C:\DOCS" yields "DOCS",
    // while "C:\DOCS\" yields an empty pattern.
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
  };
  for (const auto& c : cases) {
    TSearchMask split = SplitMask(c.mask);
    EXPECT_EQ(split.Relative, c.relative) << c.mask;
    EXPECT_EQ(split.Dir, c.dir) << c.mask;
    EXPECT_EQ(split.Pattern, c.pattern) << c.mask;
  }
}

}  // namespace
