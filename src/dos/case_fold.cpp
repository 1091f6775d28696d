#include "dos/case_fold.h"

#include <locale.h>
#include <wctype.h>

namespace dos {

namespace {

constexpr char32_t kFirstRawByte = 0x110000;

// The case tables of C.UTF-8, whatever the program's own locale: made once
// and never changed, so any thread may use them. Null when the system has no
// such locale; then only ASCII letters fold.
locale_t CaseTables() {
  static const locale_t tables = [] {
    for (const char* name : {"C.UTF-8", "C.utf8"}) {
      if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr)))
        return l;
    }
    return static_cast<locale_t>(nullptr);
  }();
  return tables;
}

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// A well-formed character at text[pos]: its code point and length, or a
// length of 0. Overlong forms, surrogates and values past U+10FFFF are not.
FoldedChar Decode(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  if (lead < 0x80)
    return {lead, 1};
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    least = 0x10000;
  } else {
    return {};
  }
  if (text.size() - pos < length)
    return {};
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(b))
      return {};
    value = (value << 6) | (b & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return {};
  return {value, length};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t FoldCodePoint(char32_t c) {
  if (c < 0x80)
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  const locale_t tables = CaseTables();
  if (tables == nullptr || c > 0x10FFFF)
    return c;
  // Through the lower case first, so that the Kelvin sign meets K and a
  // capital sharp s meets the small one.
  const wint_t lower = towlower_l(static_cast<wint_t>(c), tables);
  return static_cast<char32_t>(towupper_l(lower, tables));
}

FoldedChar NextFoldedChar(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80)
    return {FoldCodePoint(lead), 1};
  FoldedChar c = Decode(text, pos);
  if (c.Length == 0)
    return {kFirstRawByte + lead, 1};
  c.Value = FoldCodePoint(c.Value);
  return c;
}

bool EqualFoldingCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const FoldedChar x = NextFoldedChar(a, i);
    const FoldedChar y = NextFoldedChar(b, j);
    if (x.Value != y.Value)
      return false;
    i += x.Length;
    j += y.Length;
  }
  return i == a.size() && j == b.size();
}

std::string FoldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const FoldedChar c = NextFoldedChar(text, pos);
    if (c.Value >= kFirstRawByte)
      out += text[pos];
    else
      AppendUtf8(out, c.Value);
    pos += c.Length;
  }
  return out;
}

}  // namespace dos
