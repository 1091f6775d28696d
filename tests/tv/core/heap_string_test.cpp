// A heap string holds a copy of its text, and nothing at all when empty.
#include "tv/core/heap_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(THeapString, IsNullOnlyForAnEmptyTextAndReadsAsItsText) {
  const struct {
    std::string text;
    bool null;
  } cases[] = {
      {"", true},
      {"A", false},
      {" ", false},
      {std::string("a\0b", 3), false},
      {std::string(300, 'x'), false},
  };
  for (const auto& c : cases) {
    tv::THeapString s = tv::NewStr(c.text);
    EXPECT_EQ(s.IsNull(), c.null) << c.text;
    EXPECT_EQ(s == nullptr, c.null) << c.text;
    EXPECT_EQ(s.Text(), c.text) << c.text;
  }
}

TEST(THeapString, KeepsItsOwnCopy) {
  std::string text = "C:\\WORK\\";
  tv::THeapString s = tv::NewStr(text);
  text[0] = 'D';
  EXPECT_EQ(*s, "C:\\WORK\\");
  EXPECT_EQ(tv::THeapString().Text(), "");
}

}  // namespace
