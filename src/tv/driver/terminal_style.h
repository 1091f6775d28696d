#pragma once

#include <cstdint>

namespace tv {

// How a PC colour attribute is shown on a terminal with `colors` colours.
// fg and bg are curses colour numbers, -1 when the terminal has no colours.
struct TCellStyle {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool reverse = false;

  friend bool operator==(const TCellStyle&, const TCellStyle&) = default;
};

// With 16 colours or more every PC colour has its own (bit 7 of the
// attribute gives a bright background); with 8, a bright foreground is bold
// and a bright background is dropped; without colours, bright is bold and
// anything on a coloured background is reversed.
TCellStyle MapAttribute(uint8_t attr, int colors);

// The character drawn for `ch`: itself where the terminal speaks UTF-8,
// else an ASCII look-alike (line drawing becomes + - |, shades #, arrows
// < > ^ v) or '?'. Control characters are never drawn as themselves.
char32_t GlyphFor(char32_t ch, bool utf8);

}  // namespace tv
