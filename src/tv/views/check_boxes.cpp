/*
 * Draws, reads and toggles marks held as bits: pressing item 2 flips 4 in Value; items outside 0
 * to 31 are never marked.
 */
#include "tv/views/check_boxes.h"

namespace tv {

void TCheckBoxes::Draw() {
  DrawMarks(" [ ] ", 'X');
}

bool TCheckBoxes::Mark(int item) const {
  return item >= 0 && item < 32 && (Value & (1u << item)) != 0;
}

void TCheckBoxes::Press(int item) {
  if (item >= 0 && item < 32)
    Value ^= 1u << item;
}

}  // namespace tv
