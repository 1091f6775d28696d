// The bytes that put a text on the terminal's clipboard.
#include "tv/core/clipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipboardSequence, IsOsc52WithTheTextInBase64) {
  // The test vectors of RFC 4648, then bytes that are no text at all.
  const struct {
    std::string text, base64;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"/tmp/a b\n\xff", "L3RtcC9hIGIK/w=="},
      {std::string("\0\x1b\x07", 3), "ABsH"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tv::ClipboardSequence(c.text), "\x1b]52;c;" + c.base64 + "\a") << c.text;
}

}  // namespace
