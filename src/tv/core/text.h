#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tv/core/cell.h"

namespace tv {

// Widths come from the C library's wcwidth, the same table the terminal
// library and most terminals use, so what we lay out is what they draw.
// That needs a UTF-8 character type: SetUtf8CharacterType gives the
// program one.

// Makes the C library read characters as UTF-8: LC_CTYPE becomes the
// user's own locale when that is UTF-8, else C.UTF-8; the other categories
// are left as they are. Returns whether the user's own locale is UTF-8,
// that is whether the terminal can be sent UTF-8 beyond ASCII.
bool SetUtf8CharacterType();

// Decodes one character of UTF-8 text at `pos`, advancing it. Invalid bytes
// come back one at a time as U+FFFD so nothing is ever lost or misread.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

// Appends the UTF-8 form of `ch` to `out`.
void AppendUtf8(std::string& out, char32_t ch);

// One grapheme as it is drawn: a base character in one or two cells and
// the zero-width characters that join it (combining marks, variation
// selectors, the rest of an emoji sequence joined by U+200D).
struct TGrapheme {
  char32_t base = ' ';
  TCellMarks marks{};
  int width = 1;
};

// Reads the grapheme that starts at byte `pos` of `text` and moves `pos`
// past it and every zero-width character that joins it. Invalid bytes,
// control characters and characters that cannot be drawn become visible
// substitutes of one cell; a zero-width character with nothing before it
// to join is drawn over a blank.
TGrapheme NextGrapheme(std::string_view text, size_t& pos);

// What is drawn for a single character: control characters and anything
// that cannot stand in a cell alone become visible substitutes.
char32_t VisibleChar(char32_t ch);
// The cells a single character takes once drawn: 1 or 2.
int CharWidth(char32_t ch);
// Whether `ch` draws as itself, in a cell of its own or joined to the one
// before (a combining mark).
bool IsDrawable(char32_t ch);
// Whether `ch` draws joined to the character before it, in no cell of its
// own (combining marks, joiners, zero-width space).
bool IsZeroWidth(char32_t ch);

// The width of a text in cells once drawn.
int TextWidth(std::string_view text);
// The width of a text with ~hot key~ marks, which take no cells.
int CStrLen(std::string_view text);

// The longest prefix of `text` (in bytes) that fits in `cells` cells; it
// never ends inside a grapheme.
size_t PrefixForWidth(std::string_view text, int cells);
// That prefix itself: `text` cut to `cells` cells.
std::string CutToWidth(std::string_view text, int cells);
// `text` in at most `cells` cells, shortened from the left when it is
// longer: "..." and the longest tail that fits, one that starts at a
// `separator` where there is such a tail ("...\long\tail\"), else one cut
// inside.
std::string CutLeftToWidth(std::string_view text, int cells, char separator);
// `text` broken into lines of at most `cells` cells each (at least one
// line; an empty text gives one empty line).
std::vector<std::string> SplitToWidth(std::string_view text, int cells);

}  // namespace tv
