#include "tv/driver/terminal_style.h"

#include <gtest/gtest.h>

#include <vector>

namespace tv {
namespace {

struct StyleCase {
  uint8_t attr;
  int colors;
  TCellStyle style;
};

TEST(TerminalStyleTest, MapAttribute) {
  // Curses colours: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
  // 6 cyan, 7 white, +8 bright.
  const std::vector<StyleCase> cases = {
      // Sixteen colours and more: every PC colour in the terminal's order.
      {0x07, 16, {7, 0, false, false}},   // light gray on black
      {0x1F, 16, {15, 4, false, false}},  // white on blue
      {0x70, 16, {0, 7, false, false}},   // black on light gray (menu bar)
      {0x74, 16, {1, 7, false, false}},   // red on gray (hot key)
      {0x20, 16, {0, 2, false, false}},   // black on green (button)
      {0x3E, 16, {11, 6, false, false}},  // yellow on cyan
      {0x5D, 16, {13, 5, false, false}},  // light magenta on magenta
      {0x19, 16, {12, 4, false, false}},  // light blue on blue
      {0x08, 16, {8, 0, false, false}},   // dark gray on black
      {0x6A, 16, {10, 3, false, false}},  // light green on brown
      {0x4C, 16, {9, 1, false, false}},   // light red on red
      {0xF0, 16, {0, 15, false, false}},  // bit 7: bright background
      {0x9F, 256, {15, 12, false, false}},
      // Eight colours: bright foreground is bold, bright background drops.
      {0x1F, 8, {7, 4, true, false}},
      {0x70, 8, {0, 7, false, false}},
      {0x08, 8, {0, 0, true, false}},
      {0xF0, 8, {0, 7, false, false}},
      {0x3E, 8, {3, 6, true, false}},
      // No colours: bright is bold, a coloured background reverses.
      {0x07, 0, {-1, -1, false, false}},
      {0x0F, 0, {-1, -1, true, false}},
      {0x70, 0, {-1, -1, false, true}},
      {0x1F, 2, {-1, -1, true, true}},
      {0x80, 0, {-1, -1, false, false}},  // bright black is still black
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << int(c.attr) << " with " << std::dec << c.colors << " colours");
    TCellStyle got = MapAttribute(c.attr, c.colors);
    EXPECT_EQ(got.fg, c.style.fg);
    EXPECT_EQ(got.bg, c.style.bg);
    EXPECT_EQ(got.bold, c.style.bold);
    EXPECT_EQ(got.reverse, c.style.reverse);
  }
}

// Every attribute gets a colour pair within the terminal's range.
TEST(TerminalStyleTest, EveryAttributeMapsIntoRange) {
  for (int colors : {8, 16, 256}) {
    for (int attr = 0; attr < 256; ++attr) {
      TCellStyle s = MapAttribute(static_cast<uint8_t>(attr), colors);
      int limit = colors >= 16 ? 16 : 8;
      EXPECT_GE(s.fg, 0);
      EXPECT_LT(s.fg, limit);
      EXPECT_GE(s.bg, 0);
      EXPECT_LT(s.bg, limit);
    }
  }
}

struct GlyphCase {
  char32_t ch;
  char32_t utf8;
  char32_t ascii;
};

TEST(TerminalStyleTest, GlyphFor) {
  const std::vector<GlyphCase> cases = {
      {U'A', U'A', U'A'},
      {U'~', U'~', U'~'},
      {U' ', U' ', U' '},
      // Frames, single and double.
      {U'─', U'─', U'-'},
      {U'│', U'│', U'|'},
      {U'┌', U'┌', U'+'},
      {U'┐', U'┐', U'+'},
      {U'└', U'└', U'+'},
      {U'┘', U'┘', U'+'},
      {U'├', U'├', U'+'},
      {U'┼', U'┼', U'+'},
      {U'═', U'═', U'='},
      {U'║', U'║', U'|'},
      {U'╔', U'╔', U'+'},
      {U'╝', U'╝', U'+'},
      {U'╟', U'╟', U'+'},
      {U'╤', U'╤', U'+'},
      {U'┄', U'┄', U'-'},
      {U'┆', U'┆', U'|'},
      // Shades, blocks, shadows.
      {U'░', U'░', U':'},
      {U'▒', U'▒', U'#'},
      {U'▓', U'▓', U'#'},
      {U'█', U'█', U'#'},
      {U'▄', U'▄', U'_'},
      {U'▀', U'▀', U'~'},
      {U'■', U'■', U'#'},
      // Arrows and marks.
      {U'▲', U'▲', U'^'},
      {U'▼', U'▼', U'v'},
      {U'◄', U'◄', U'<'},
      {U'►', U'►', U'>'},
      {U'↑', U'↑', U'^'},
      {U'↓', U'↓', U'v'},
      {U'·', U'·', U'.'},
      {U'≡', U'≡', U'='},
      {U'•', U'•', U'*'},
      // Anything else outside ASCII.
      {U'é', U'é', U'?'},
      {U'日', U'日', U'?'},
      {U'\uFFFD', U'\uFFFD', U'?'},
      {U'␛', U'␛', U'?'},
      // Never a control character, whatever the locale.
      {0x1B, U'?', U'?'},
      {0x00, U'?', U'?'},
      {0x0A, U'?', U'?'},
      {0x7F, U'?', U'?'},
      {0x9B, U'?', U'?'},
      {0xD800, U'?', U'?'},
      {0x110000, U'?', U'?'},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << uint32_t(c.ch));
    EXPECT_EQ(GlyphFor(c.ch, true), c.utf8);
    EXPECT_EQ(GlyphFor(c.ch, false), c.ascii);
  }
}

// Without UTF-8 nothing but printable ASCII reaches the terminal.
TEST(TerminalStyleTest, AsciiFallbackIsAlwaysPrintableAscii) {
  for (char32_t ch = 0; ch < 0x30000; ++ch) {
    char32_t g = GlyphFor(ch, false);
    ASSERT_GE(g, 0x20u) << std::hex << uint32_t(ch);
    ASSERT_LT(g, 0x7Fu) << std::hex << uint32_t(ch);
  }
}

}  // namespace
}  // namespace tv
