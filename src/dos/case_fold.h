#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dos {

// Letters compared without case beyond ASCII, as DOS upper-cased letters
// through its country table. Text is UTF-8; a byte that does not begin a
// well-formed character is kept as it is and equals only itself.

// One character of folded text: its folded code point, or for a byte that
// is not well-formed UTF-8 a value above every code point that only the same
// byte gives; and how many bytes of the text it took.
struct FoldedChar {
  char32_t Value = 0;
  size_t Length = 0;
};

// The character that begins at text[pos] (pos < text.size()), folded.
FoldedChar NextFoldedChar(std::string_view text, size_t pos);

// One code point folded: the upper case of its lower case, so that the two
// cases of a letter (and its other forms, such as a Kelvin sign for K) give
// the same value. Not a letter: itself.
char32_t FoldCodePoint(char32_t c);

// Whether two texts are equal without regard to case: character by
// character as NextFoldedChar folds them, as a mask's letters compare.
bool EqualFoldingCase(std::string_view a, std::string_view b);

// The whole text folded, as UTF-8: each well-formed character replaced by
// its folded form, every other byte kept. Two texts that differ only in the
// case of their letters fold to the same string.
std::string FoldCase(std::string_view text);

}  // namespace dos
