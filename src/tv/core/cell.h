#pragma once

#include <cstdint>

namespace tv {

// One character cell: a Unicode character and a PC colour attribute
// (background in the high nibble, foreground in the low one).
// A wide character takes two cells; the second holds kWideTail.
constexpr char32_t kWideTail = 0xFFFFFFFF;

struct TCell {
  char32_t ch = ' ';
  uint8_t attr = 0x07;

  friend bool operator==(const TCell&, const TCell&) = default;
};

}  // namespace tv
