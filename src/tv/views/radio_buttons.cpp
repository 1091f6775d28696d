/*
 * Stores the chosen index in Value, so choosing one item unmarks the former without a separate
 * step.
 */
#include "tv/views/radio_buttons.h"

namespace tv {

void TRadioButtons::Draw() {
  DrawMarks(" ( ) ", '*');
}

bool TRadioButtons::Mark(int item) const {
  return static_cast<uint32_t>(item) == Value;
}

void TRadioButtons::Press(int item) {
  Value = static_cast<uint32_t>(item);
}

void TRadioButtons::MovedTo(int item) {
  Press(item);
}

}  // namespace tv
