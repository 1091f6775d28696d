#include "dos/wildcard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Case {
  const char* pattern;
  const char* name;
  bool matches;
};

const Case kCases[] = {
    // case never matters for letters
    {"*.txt", "notes.TXT", true},
    {"*.TXT", "CMakeLists.txt", true},
    {"README.MD", "readme.md", true},
    {"*.txt", "notes.txt.bak", false},
    {"*.txt", "txt", false},
    // `*` alone: only names without an extension
    {"*", "Makefile", true},
    {"*", "notes.txt", false},
    {"*", "trailing.", true},
    {"*.", "Makefile", true},
    {"*.", "notes.txt", false},
    // `*.*` matches every name
    {"*.*", "notes.txt", true},
    {"*.*", "Makefile", true},
    {"*.*", "a.b.c", true},
    {"*.*", ".bashrc", true},
    // `*` is bounded by its field
    {"a*", "abc.txt", false},
    {"a*.*", "abc.txt", true},
    {"*b*.txt", "abc.txt", true},
    {"*z*.txt", "abc.txt", false},
    {"doc*.txt", "document.txt", true},
    {"doc*.txt", "docs", false},
    {"*.h*", "x.hpp", true},
    {"*.h*", "x.cpp", false},
    // several points: the last one splits
    {"*.gz", "a.tar.gz", true},
    {"*.tar.gz", "a.tar.gz", true},
    {"*.tar", "a.tar.gz", false},
    {"a.*", "a.tar.gz", false},
    {"a.tar.*", "a.tar.gz", true},
    // names beginning with a point: empty base, the rest is the extension
    {".*", ".bashrc", true},
    {"*.bashrc", ".bashrc", true},
    {"*", ".bashrc", false},
    {".bashrc", ".bashrc", true},
    // `?`: one character, or none at the end of its field
    {"a?c.txt", "abc.txt", true},
    {"a?c.txt", "ac.txt", false},
    {"ab?.txt", "ab.txt", true},
    {"ab??.txt", "abc.txt", true},
    {"ab?.txt", "abcd.txt", false},
    {"*.t?", "a.t", true},
    {"*.t?", "a.tx", true},
    {"*.t?", "a.txt", false},
    {"????????.???", "LONGNAME.TXT", true},
    {"???", "abcd", false},
    // "." and ".." have no extension
    {"*", ".", true},
    {"*", "..", true},
    {"*.*", ".", true},
    {"*.*", "..", true},
    {"*.txt", "..", false},
    {"?", "..", false},
    // letters beyond ASCII match in either case
    {"\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9.TXT", true},
    {"\xC3\xA9*", "\xC3\x89t\xC3\xA9", true},
    {"\xC3\x89T\xC3\x89.*", "\xC3\xA9t\xC3\xA9.txt", true},          // ÉTÉ.* vs été.txt
    {"\xD0\x94\xD0\x9E\xD0\x9C", "\xD0\xB4\xD0\xBE\xD0\xBC", true},  // ДОМ vs дом
    {"*.\xC3\xA9", "x.\xC3\xA8", false},                             // é is not è
    {"\xE2\x84\xAA*", "kelvin", true},                               // the Kelvin sign is K
    // `?` is one character, however many bytes it takes
    {"???.txt", "\xC3\xA9t\xC3\xA9.txt", true},
    {"?t?.txt", "\xC3\xA9t\xC3\xA9.txt", true},
    {"??x", "\xC3\xA9x", false},
    {"??.txt", "\xC3\xA9t\xC3\xA9.txt", false},
    {"?", "\xF0\x9F\x98\x80", true},  // an emoji of four bytes
    {"t?t", "t\xE4\xB8\xADt", true},  // an ideograph of three
    {"*?\xC3\xA9", "a\xC3\xA9", true},
    {"*\xC3\xA9.txt", "\xC3\xA9\xC3\xA9\xC3\xA9.txt", true},
    {"a*\xC3\x89*z", "ax\xC3\xA9yz", true},
    {"a*\xC3\x89*z", "ax\xC3\xA8yz", false},
    // a byte that is not well-formed UTF-8 is one character and only itself
    {"?.txt", "\xFF.txt", true},
    {"?.txt", "\xC3.txt", true},
    {"?.txt", "\xC3\xFF.txt", false},
    {"\xFF*",
     "\xFF"
     "abc",
     true},
    {"\xFF*",
     "\xFE"
     "abc",
     false},
    {"\xC9", "\xC3\x89", false},  // the byte 0xC9 alone is not É
    {"\xC3\x89", "\xC9", false},
    // bytes that are not letters compare as they are
    {"a b*", "a b c", true},
    {"back\\slash", "back\\slash", true},
    {"*:*", "with:colon", true},
    // what follows the last star must end the text
    {"*0_*0", "Chapter 120_450", true},
    {"*0_*0", "Chapter 123_450", false},
    {"*0_*0", "Chapter 120_456", false},
    {"*0_*0", "0_0", true},
    {"*ab", "b", false},
    {"a*B", "axb", true},
    {"*b?", "ab", true},
    {"*k", "x\xE2\x84\xAA", true},  // ends in the Kelvin sign, which is K
    {"*\xC3\xA9", "x\xC3\x89", true},
    {"*x.txt", "ax.TXT", true},
    // an empty pattern matches nothing
    {"", "a", false},
    {"", ".", false},
    // several masks: any one of them
    {"*.c;*.h", "main.c", true},
    {"*.c;*.h", "main.H", true},
    {"*.c;*.h", "main.cpp", false},
    {"*.c;*.h;*.cpp", "main.cpp", true},
    {"README;*.md", "README", true},
    {"README;*.md", "notes.md", true},
    {"*;*.*", "a.b", true},
    {"a*;b*", "ab", true},
    {"a*;b*", "cab", false},
    {";", "a", false},
    {";*.c", "x.c", true},
    {"*.c;", "x.c", true},
    {"*.c;;*.h", "x.h", true},
    {"*.c;", "x.h", false},
    {"*;*.txt", ".", true},
};

// Names each case in the test list by its pattern and name.
void PrintTo(const Case& c, std::ostream* os) {
  *os << "[" << c.pattern << "] vs [" << c.name << "]";
}

class WildcardTest : public testing::TestWithParam<Case> {};

TEST_P(WildcardTest, MatchesAsDosWidenedToLongNames) {
  const Case& c = GetParam();
  EXPECT_EQ(dos::MatchesWildcard(c.pattern, c.name), c.matches)
      << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

TEST_P(WildcardTest, TakenApartOnceMatchesAlike) {
  const Case& c = GetParam();
  EXPECT_EQ(dos::TWildcard(c.pattern).Matches(c.name), c.matches)
      << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

INSTANTIATE_TEST_SUITE_P(Table, WildcardTest, testing::ValuesIn(kCases));

TEST(WildcardLongNames, StarsMatchLongRunsWithoutBlowingUp) {
  std::string name(200, 'a');
  name += ".txt";
  EXPECT_TRUE(dos::MatchesWildcard("*a*a*a*a*a*a*a*a*.txt", name));
  EXPECT_FALSE(dos::MatchesWildcard("*a*a*a*a*a*a*a*a*b.txt", name));
}

}  // namespace
