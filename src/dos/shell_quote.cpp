/*
 * Detects control characters in a text and writes a text in the shell's $'...' form with them
 * escaped. Both functions share the same two tests, so whatever HoldsControlBytes finds,
 * DollarQuoted turns into printable ASCII.
 */
#include "dos/shell_quote.h"

namespace dos {

namespace {

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// A C1 control character at text[i]: its two bytes in UTF-8.
bool IsC1At(std::string_view text, size_t i) {
  // The length is tested before the second byte is read, so a 0xC2 at the end of the text is no
  // match. C2 85 matches; C2 A0, a no-break space, does not.
  return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

void AppendHex(std::string& out, unsigned char c) {
  const char* const kDigits = "0123456789abcdef";
  out += "\\x";
  out += kDigits[c >> 4];
  out += kDigits[c & 0xF];
}

}  // namespace

bool HoldsControlBytes(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (IsControl(static_cast<unsigned char>(text[i])) || IsC1At(text, i))
      return true;
  return false;
}

std::string DollarQuoted(std::string_view text) {
  std::string out = "$'";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\'':
        out += "\\'";
        break;
      default:
        // Two hex digits each: \x takes no more, so a digit after stays one.
        if (IsControl(c)) {
          AppendHex(out, c);
        } else if (IsC1At(text, i)) {
          AppendHex(out, c);
          // Advancing `i` consumes the pair's second byte; otherwise the next round would append
          // it raw.
          AppendHex(out, static_cast<unsigned char>(text[++i]));
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '\'';
  return out;
}

}  // namespace dos
