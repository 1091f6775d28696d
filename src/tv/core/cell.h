#pragma once

#include <array>
#include <cstdint>

namespace tv {

// The zero-width characters drawn in a cell after its base character
// (combining marks, joiners, the rest of a joined emoji), 0 where unused.
// As many as a terminal library's cell holds beside its base.
constexpr int kCellMarks = 4;
using TCellMarks = std::array<char32_t, kCellMarks>;

// One character cell: a character and a PC colour attribute (background in
// the high nibble, foreground in the low one). A wide character takes two
// cells; the second holds kWideTail. A character with marks joined to it
// is held as one number from kFirstGrapheme on, which the grapheme table
// (TGraphemeTable) turns back into the base and its marks: cells stay as
// small as plain characters need.
constexpr char32_t kWideTail = 0xFFFFFFFF;
constexpr char32_t kFirstGrapheme = 0x110000;  // past Unicode

struct TCell {
  char32_t ch = ' ';
  uint8_t attr = 0x07;

  friend bool operator==(const TCell&, const TCell&) = default;
};

}  // namespace tv
