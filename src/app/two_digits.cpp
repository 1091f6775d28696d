/*
 * Pads the decimal text with leading zeros, so 0 gives "00".
 */
#include "app/two_digits.h"

std::string TwoDigits(uint16_t value) {
  std::string text = std::to_string(value);
  if (text.size() < 2)
    text.insert(0, 2 - text.size(), '0');
  return text;
}
