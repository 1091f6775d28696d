// Cell widths and graphemes: what a name in any script takes on the screen
// and what each of its cells holds.
#include "tv/core/text.h"

#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "tv/core/draw_buffer.h"
#include "tv/core/grapheme_table.h"

namespace tv {
namespace {

// What MoveStr puts in each cell: its character and marks, "" for the
// second half of a wide character.
std::vector<std::string> DrawnCells(const std::string& text) {
  // MoveStr returns the number of cells it filled, and only those are read back.
  TDrawBuffer b;
  int n = b.MoveStr(0, text, 0x07);
  std::vector<std::string> cells;
  for (int i = 0; i < n; ++i) {
    std::string cell;
    if (b[i].ch != kWideTail) {
      // A cell's ch is either a plain character or the number of a grapheme in the table. Base and
      // Marks accept both: a plain character is its own base and has no marks.
      AppendUtf8(cell, TGraphemeTable::Base(b[i].ch));
      // Unused mark places hold 0 and are skipped.
      for (char32_t mark : TGraphemeTable::Marks(b[i].ch))
        if (mark)
          AppendUtf8(cell, mark);
    }
    cells.push_back(cell);
  }
  return cells;
}

// The first person is the base; two joiners and two more people are its four marks, which is all a
// cell can hold.
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";

TEST(TextTest, NamesInManyScriptsTakeTheirCells) {
  // Each entry of cells is one screen cell, so the size of the list is also the expected width. In
  // the family of four, the marks are full when the fourth person comes, who therefore starts a
  // glyph of two cells: 2 + 2 = 4. The C1 case splits its literal because a hex escape takes in
  // every hex digit after it, and the letter a is one.
  const struct {
    const char* what;
    std::string name;
    std::vector<std::string> cells;
  } cases[] = {
      {"Latin, precomposed", "caf\u00E9", {"c", "a", "f", "\u00E9"}},
      {"Latin, decomposed: the accent joins its letter", "cafe\u0301", {"c", "a", "f", "e\u0301"}},
      {"CJK: two cells each", "\u4E2D\u6587.c", {"\u4E2D", "", "\u6587", "", ".", "c"}},
      {"Devanagari: virama and vowel sign join",
       "\u0928\u092E\u0938\u094D\u0924\u0947",
       {"\u0928", "\u092E", "\u0938\u094D", "\u0924\u0947"}},
      {"Arabic with its vowel marks",
       "\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u0627",
       {"\u0645\u064E", "\u0631\u0652", "\u062D\u064E", "\u0628", "\u0627"}},
      {"a joined family: one glyph of two cells", "a" + kFamily + "b", {"a", kFamily, "", "b"}},
      {"a family of four: the fourth past what a cell holds",
       kFamily + "\u200D\U0001F466",
       {kFamily, "", "\U0001F466", ""}},
      {"skin tones are wide characters of their own",
       "\U0001F44D\U0001F3FD",
       {"\U0001F44D", "", "\U0001F3FD", ""}},
      {"variation selector joins", "\u2764\uFE0F!", {"\u2764\uFE0F", "!"}},
      {"Hangul jamo make one syllable", "\u1100\u1161", {"\u1100\u1161", ""}},
      {"zero-width space takes no cell", "a\u200Bb", {"a\u200B", "b"}},
      {"a joiner between letters shows nothing", "a\u200Db", {"a", "b"}},
      {"a mark with nothing before it goes over a blank", "\u0301x", {" \u0301", "x"}},
      {"marks past what a cell holds are not drawn",
       "e\u0300\u0301\u0302\u0303\u0304\u0305",
       {"e\u0300\u0301\u0302\u0303"}},
      {"invalid bytes, one substitute each",
       "a\xFF\xE4\xB8z",
       {"a", "\uFFFD", "\uFFFD", "\uFFFD", "z"}},
      {"control characters as pictures", "a\tb\x1B\x7F", {"a", "\u2409", "b", "\u241B", "\u2421"}},
      {"C1 controls and direction overrides as substitutes",
       "\xC2\x9B"
       "a\u202Eb",
       {"\uFFFD", "a", "\uFFFD", "b"}},
      {"a mark after a control character joins its picture", "\n\u0301", {"\u240A\u0301"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DrawnCells(c.name), c.cells) << c.what;
    // Measuring and drawing must agree, or text laid out by its width would not fit what MoveStr
    // puts on the screen.
    EXPECT_EQ(TextWidth(c.name), static_cast<int>(c.cells.size())) << c.what;
  }
}

TEST(TextTest, CutsNeverSplitAGlyph) {
  // When a wide glyph would cross the limit it is left out whole and the result is narrower than
  // allowed: a family after one letter needs cells 2 and 3, so a limit of 2 keeps only the letter.
  const struct {
    std::string text;
    int cells;
    std::string prefix;
  } cases[] = {
      {"cafe\u0301s", 4, "cafe\u0301"}, {"cafe\u0301s", 3, "caf"},
      {"a" + kFamily + "b", 2, "a"},    {"a" + kFamily + "b", 3, "a" + kFamily},
      {"\u4E2D\u6587", 3, "\u4E2D"},    {"\u0938\u094D\u0924\u0947", 1, "\u0938\u094D"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CutToWidth(c.text, c.cells), c.prefix) << c.text << " in " << c.cells;
}

TEST(TextTest, CutLeftKeepsTheTail) {
  // The tail starts at the earliest separator that lets it fit with the three dots. With level2
  // and tail it takes 3 + 13 = 16 cells, so a limit of 16 keeps both and 15 falls back to tail
  // alone, 9 cells. A limit of 3 leaves no room for text after dots, so the last three characters
  // are shown without them.
  const struct {
    std::string text;
    int cells;
    std::string shown;
  } cases[] = {
      {"C:\\SHORT\\", 20, "C:\\SHORT\\"},
      {"C:\\deep\\level1\\level2\\tail\\", 20, "...\\level2\\tail\\"},
      {"C:\\deep\\level1\\level2\\tail\\", 16, "...\\level2\\tail\\"},
      {"C:\\deep\\level1\\level2\\tail\\", 15, "...\\tail\\"},
      // Without a separator that gives a fitting tail, the cut falls inside.
      {"C:\\averyveryverylongname\\", 12, "...longname\\"},
      {"C:\\averyveryverylongname", 12, "...ylongname"},
      // The tail is counted in cells and cut between glyphs.
      {"C:\\\u4E2D\u6587\\\u65E5\u672C\u8A9E\\", 11, "...\\\u65E5\u672C\u8A9E\\"},
      {"C:\\\u4E2D\u6587\u65E5\u672C\u8A9E", 8, "...\u672C\u8A9E"},
      {"C:\\x\\cafe\u0301\\", 9, "...\\cafe\u0301\\"},
      {"C:\\x\\cafe\u0301\\", 8, "...cafe\u0301\\"},
      {"C:\\x\\cafe\u0301\\", 7, "...afe\u0301\\"},
      {"C:\\abcdef", 3, "def"},
      {"C:\\abcdef", 0, ""},
  };
  for (const auto& c : cases) {
    std::string shown = CutLeftToWidth(c.text, c.cells, '\\');
    EXPECT_EQ(shown, c.shown) << c.text << " in " << c.cells;
    // The result can be narrower than the limit, so this is not a test for equality: in 8 cells,
    // the dots leave 5, and two wide characters use 4 of them.
    EXPECT_LE(TextWidth(shown), c.cells) << c.text;
  }
}

TEST(TextTest, SplitsIntoLinesOfCells) {
  EXPECT_EQ(SplitToWidth("abcdefg", 3), (std::vector<std::string>{"abc", "def", "g"}));
  // The wide character would need cells 3 and 4, so the first line ends after two cells.
  EXPECT_EQ(SplitToWidth("ab\u4E2Dc", 3), (std::vector<std::string>{"ab", "\u4E2Dc"}));
  // An empty text still gives one line, not an empty list.
  EXPECT_EQ(SplitToWidth("", 3), (std::vector<std::string>{""}));
  // A glyph wider than a line still gets one.
  EXPECT_EQ(SplitToWidth("\u4E2D\u6587", 1), (std::vector<std::string>{"\u4E2D", "\u6587"}));
}

TEST(TextTest, CharactersAreReadAsUtf8WhateverTheUserLocale) {
  // userUtf8 is the expected return value, which tells whether the user's own locale was UTF-8.
  // The checks on the codeset and width are the same for all cases, including a locale that does
  // not exist.
  const struct {
    const char* lcAll;
    bool userUtf8;
  } cases[] = {{"C.UTF-8", true}, {"C", false}, {"POSIX", false}, {"no_SUCH.locale", false}};
  testing_support::ScopedEnv lcAll("LC_ALL");
  // A null locale only asks for the current name. It is copied into a string because later
  // setlocale calls may overwrite the buffer returned.
  std::string savedCtype = std::setlocale(LC_CTYPE, nullptr);
  for (const auto& c : cases) {
    lcAll.Set(c.lcAll);
    // This gives a known start for the last check: a call that set every category would leave the
    // name C.UTF-8 here in the first case.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(SetUtf8CharacterType(), c.userUtf8) << c.lcAll;
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8") << c.lcAll;
    // Two cells for the wide character, one for the letter, and none for the accent that joins it.
    EXPECT_EQ(TextWidth("\u4E2De\u0301"), 3) << c.lcAll;
    // Only the character type is set.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << c.lcAll;
  }
  // The environment and the locale belong to the whole process, so both are put back for the tests
  // that follow.
  lcAll.Restore();
  std::setlocale(LC_CTYPE, savedCtype.c_str());
}

}  // namespace
}  // namespace tv
