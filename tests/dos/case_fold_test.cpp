#include "dos/case_fold.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct FoldCase {
  const char* text;
  const char* folded;
};

const FoldCase kFolds[] = {
    // ASCII: letters to upper case, the rest as it is
    {"notes.txt", "NOTES.TXT"},
    {"A-z_09 ~", "A-Z_09 ~"},
    {"", ""},
    // letters beyond ASCII, both ways
    {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},                // été
    {"\xC3\x89T\xC3\x89", "\xC3\x89T\xC3\x89"},                // ÉTÉ
    {"\xD0\xB4\xD0\xBE\xD0\xBC", "\xD0\x94\xD0\x9E\xD0\x9C"},  // дом
    {"\xCF\x83\xCF\x82", "\xCE\xA3\xCE\xA3"},                  // σς: both sigmas
    // other forms of a letter meet it, even across ASCII
    {"\xE2\x84\xAA", "K"},         // Kelvin sign
    {"\xC5\xBF", "S"},             // long s
    {"\xE1\xBA\x9E", "\xC3\x9F"},  // capital sharp s meets the small one
    {"\xC3\x9F", "\xC3\x9F"},      // no one-letter upper case: itself
    // not letters: as they are
    {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // an emoji
    {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},          // a CJK ideograph
    // bytes that are not well-formed UTF-8 stay, and the text after them folds
    {"a\xFF"
     "b",
     "A\xFF"
     "B"},
    {"\xC3"
     "a",
     "\xC3"
     "A"},               // a lead byte without its tail
    {"a\xC3", "A\xC3"},  // cut at the end
    {"\x80\xBF"
     "x",
     "\x80\xBF"
     "X"},  // lone continuation bytes
    {"\xC0\xAF"
     "e",
     "\xC0\xAF"
     "E"},  // an overlong slash
    {"\xED\xA0\x80"
     "e",
     "\xED\xA0\x80"
     "E"},                                     // a surrogate
    {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},  // past U+10FFFF
    {"\xE2\x82"
     "\xC3\xA9",
     "\xE2\x82\xC3\x89"},  // a cut character, then é
};

void PrintTo(const FoldCase& c, std::ostream* os) {
  *os << "[" << c.text << "]";
}

class CaseFoldTest : public testing::TestWithParam<FoldCase> {};

TEST_P(CaseFoldTest, FoldsLettersAndKeepsOtherBytes) {
  const FoldCase& c = GetParam();
  EXPECT_EQ(dos::FoldCase(c.text), c.folded);
}

INSTANTIATE_TEST_SUITE_P(Table, CaseFoldTest, testing::ValuesIn(kFolds));

TEST(CaseFoldChars, ABadByteEqualsOnlyItselfAndTakesOneByte) {
  const std::string text = "\xFF\xFE\xC3\xA9";
  const dos::FoldedChar ff = dos::NextFoldedChar(text, 0);
  const dos::FoldedChar fe = dos::NextFoldedChar(text, 1);
  const dos::FoldedChar e = dos::NextFoldedChar(text, 2);
  EXPECT_EQ(ff.Length, 1U);
  EXPECT_EQ(fe.Length, 1U);
  EXPECT_NE(ff.Value, fe.Value);
  EXPECT_GT(ff.Value, char32_t{0x10FFFF});
  EXPECT_EQ(e.Length, 2U);
  EXPECT_EQ(e.Value, char32_t{0xC9});
  // the byte 0xC9 alone is not É
  EXPECT_NE(dos::NextFoldedChar("\xC9", 0).Value, e.Value);
}

}  // namespace
