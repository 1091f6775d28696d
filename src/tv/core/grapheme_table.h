#pragma once

#include "tv/core/cell.h"

namespace tv {

// The graphemes with marks that have been drawn, each kept once under a
// number of its own, so that a cell holds one number whatever it shows.
// The table has a fixed size and never forgets: drawing allocates nothing,
// and a number stays valid in every screen buffer. Used by the thread that
// draws.
class TGraphemeTable {
 public:
  static constexpr int kCapacity = 8192;

  // The cell character for `base` with `marks`: the base itself when it has
  // none, else the number of that grapheme. Once the table is full, new
  // graphemes are drawn as their base alone.
  static char32_t Intern(char32_t base, const TCellMarks& marks);
  // The base character and the marks a cell character stands for.
  static char32_t Base(char32_t ch);
  static TCellMarks Marks(char32_t ch);
};

}  // namespace tv
