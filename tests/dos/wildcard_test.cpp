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
    // bytes that are not letters compare as they are
    {"\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9.TXT", true},
    {"\xC3\xA9*", "\xC3\x89t\xC3\xA9", false},
    {"a b*", "a b c", true},
    {"back\\slash", "back\\slash", true},
    {"*:*", "with:colon", true},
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

INSTANTIATE_TEST_SUITE_P(Table, WildcardTest, testing::ValuesIn(kCases));

TEST(WildcardLongNames, StarsMatchLongRunsWithoutBlowingUp) {
  std::string name(200, 'a');
  name += ".txt";
  EXPECT_TRUE(dos::MatchesWildcard("*a*a*a*a*a*a*a*a*.txt", name));
  EXPECT_FALSE(dos::MatchesWildcard("*a*a*a*a*a*a*a*a*b.txt", name));
}

}  // namespace
