/*
 * Fills the view's whole area with one pattern character: a single buffered row, coloured by the
 * first palette entry, is written to every row.
 */
#include "tv/views/background.h"

namespace tv {

namespace {
constexpr uint8_t kPalette[] = {1};
}

TBackground::TBackground(const TRect& bounds, char32_t pattern) : TView(bounds), Pattern(pattern) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, Pattern, static_cast<uint8_t>(GetColor(1)), Size.x);
  WriteLine(0, 0, Size.x, Size.y, b);
}

TPalette TBackground::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

}  // namespace tv
