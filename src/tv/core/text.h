#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tv {

// Decodes one character of UTF-8 text at `pos`, advancing it. Invalid bytes
// come back one at a time as U+FFFD so nothing is ever lost or misread.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

// Appends the UTF-8 form of `ch` to `out`.
void AppendUtf8(std::string& out, char32_t ch);

// The number of terminal cells a character takes once drawn: 2 for wide
// (East Asian) characters, 1 for all others, including the substitutes.
int CharWidth(char32_t ch);

// What is drawn for a character: control characters and anything without a
// shape of its own become visible substitutes, one cell each.
char32_t VisibleChar(char32_t ch);

// The width of a text in cells once drawn.
int TextWidth(std::string_view text);
// The width of a text with ~hot key~ marks, which take no cells.
int CStrLen(std::string_view text);

// The longest prefix of `text` (in bytes) that fits in `cells` cells.
size_t PrefixForWidth(std::string_view text, int cells);
// That prefix itself: `text` cut to `cells` cells, never inside a character.
std::string CutToWidth(std::string_view text, int cells);

}  // namespace tv
