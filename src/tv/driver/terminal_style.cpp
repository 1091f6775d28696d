#include "tv/driver/terminal_style.h"

#include <algorithm>
#include <iterator>

namespace tv {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, gray) in
// the terminal's ANSI order (black, red, green, yellow, blue, magenta, cyan,
// white).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Fallback {
  char32_t ch;
  char ascii;
};

// Characters outside the box-drawing block that the views draw, and common
// typography in file names. Sorted by character.
constexpr Fallback kFallbacks[] = {
    {0x00A6, '|'},  {0x00A9, 'c'},  {0x00AB, '<'}, {0x00AD, '-'}, {0x00B0, 'o'}, {0x00B1, '+'},
    {0x00B7, '.'},  {0x00BB, '>'},  {0x00D7, 'x'}, {0x00F7, '/'}, {0x2013, '-'}, {0x2014, '-'},
    {0x2018, '\''}, {0x2019, '\''}, {0x201C, '"'}, {0x201D, '"'}, {0x2022, '*'}, {0x2026, '.'},
    {0x2190, '<'},  {0x2191, '^'},  {0x2192, '>'}, {0x2193, 'v'}, {0x2194, '-'}, {0x2195, '|'},
    {0x221A, 'v'},  {0x2261, '='},  {0x2580, '~'}, {0x2584, '_'}, {0x2588, '#'}, {0x258C, '|'},
    {0x2590, '|'},  {0x2591, ':'},  {0x2592, '#'}, {0x2593, '#'}, {0x25A0, '#'}, {0x25A1, 'o'},
    {0x25B2, '^'},  {0x25B6, '>'},  {0x25BA, '>'}, {0x25BC, 'v'}, {0x25C0, '<'}, {0x25C4, '<'},
    {0x25CB, 'o'},  {0x25D8, '#'},  {0x25D9, 'o'}, {0x263C, '*'},
};

// Box drawing U+2500..U+257F: straight lines keep their direction, every
// corner, tee and cross is a '+'.
char BoxFallback(char32_t ch) {
  switch (ch) {
    case 0x2500:
    case 0x2501:
    case 0x2504:
    case 0x2505:
    case 0x2508:
    case 0x2509:
    case 0x254C:
    case 0x254D:
    case 0x2574:
    case 0x2576:
    case 0x2578:
    case 0x257A:
    case 0x257C:
    case 0x257E:
      return '-';
    case 0x2550:
      return '=';
    case 0x2502:
    case 0x2503:
    case 0x2506:
    case 0x2507:
    case 0x250A:
    case 0x250B:
    case 0x254E:
    case 0x254F:
    case 0x2551:
    case 0x2575:
    case 0x2577:
    case 0x2579:
    case 0x257B:
    case 0x257D:
    case 0x257F:
      return '|';
  }
  return '+';
}

}  // namespace

TCellStyle MapAttribute(uint8_t attr, int colors) {
  int fg = attr & 0x0F, bg = attr >> 4;
  TCellStyle style;
  if (colors >= 16) {
    style.fg = kAnsiOfPc[fg & 7] + (fg & 8);
    style.bg = kAnsiOfPc[bg & 7] + (bg & 8);
  } else if (colors >= 8) {
    style.fg = kAnsiOfPc[fg & 7];
    style.bg = kAnsiOfPc[bg & 7];
    style.bold = fg & 8;
  } else {
    style.bold = fg & 8;
    style.reverse = (bg & 7) != 0;
  }
  return style;
}

char32_t GlyphFor(char32_t ch, bool utf8) {
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
    return '?';
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
    return '?';
  if (utf8 || ch < 0x7F)
    return ch;
  if (ch >= 0x2500 && ch <= 0x257F)
    return static_cast<char32_t>(BoxFallback(ch));
  auto it = std::lower_bound(std::begin(kFallbacks), std::end(kFallbacks), ch,
                             [](const Fallback& f, char32_t c) { return f.ch < c; });
  if (it != std::end(kFallbacks) && it->ch == ch)
    return static_cast<char32_t>(it->ascii);
  return '?';
}

}  // namespace tv
