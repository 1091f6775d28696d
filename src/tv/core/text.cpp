#include "tv/core/text.h"

#include <iterator>

namespace tv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Range {
  char32_t first;
  char32_t last;
};

// Characters that take two cells in a terminal.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Characters that take no cell of their own (combining marks, joiners,
// format characters): drawn alone they would merge into their neighbour.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489},   {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},   {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x2028, 0x202E}, {0x2060, 0x206F},   {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF}, {0xE0000, 0xE0FFF},
};

template <size_t N>
bool InRanges(const Range (&ranges)[N], char32_t ch) {
  size_t lo = 0, hi = N;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (ch < ranges[mid].first)
      hi = mid;
    else if (ch > ranges[mid].last)
      lo = mid + 1;
    else
      return true;
  }
  return false;
}

}  // namespace

char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  unsigned char c = static_cast<unsigned char>(text[pos++]);
  if (c < 0x80)
    return c;
  int extra;
  char32_t ch;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    ch = c & 0x1F;
    min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    ch = c & 0x0F;
    min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    ch = c & 0x07;
    min = 0x10000;
  } else {
    return kReplacement;
  }
  if (pos + extra > text.size())
    return kReplacement;
  for (int i = 0; i < extra; ++i) {
    unsigned char cc = static_cast<unsigned char>(text[pos + i]);
    if ((cc & 0xC0) != 0x80)
      return kReplacement;
    ch = (ch << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are invalid too.
  if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
    return kReplacement;
  pos += extra;
  return ch;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

char32_t VisibleChar(char32_t ch) {
  if (ch < 0x20)
    return 0x2400 + ch;  // the control pictures
  if (ch == 0x7F)
    return 0x2421;  // the delete picture
  if (ch >= 0x80 && ch < 0xA0)
    return kReplacement;  // C1 controls
  if (InRanges(kZeroWidth, ch))
    return kReplacement;
  if (ch >= 0xD800 && ch <= 0xDFFF)
    return kReplacement;
  if (ch > 0x10FFFF)
    return kReplacement;
  return ch;
}

int CharWidth(char32_t ch) {
  ch = VisibleChar(ch);
  return InRanges(kWide, ch) ? 2 : 1;
}

int TextWidth(std::string_view text) {
  int width = 0;
  for (size_t pos = 0; pos < text.size();)
    width += CharWidth(DecodeUtf8(text, pos));
  return width;
}

int CStrLen(std::string_view text) {
  int width = 0;
  for (size_t pos = 0; pos < text.size();) {
    char32_t ch = DecodeUtf8(text, pos);
    if (ch != '~')
      width += CharWidth(ch);
  }
  return width;
}

std::string CutToWidth(std::string_view text, int cells) {
  return std::string(text.substr(0, PrefixForWidth(text, cells)));
}

size_t PrefixForWidth(std::string_view text, int cells) {
  int width = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    int w = CharWidth(DecodeUtf8(text, next));
    if (width + w > cells)
      break;
    width += w;
    pos = next;
  }
  return pos;
}

}  // namespace tv
