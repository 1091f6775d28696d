/*
 * Draws the free heap amount, shortened to fit the view. Update compares a fresh reading with
 * ShownFree, and Draw takes its own reading, so the stored value is what was drawn.
 */
#include "app/heap_indicator.h"

#include "dos/heap.h"

THeapIndicator::THeapIndicator(const tv::TRect& bounds) : TView(bounds) {
  ShownFree = 0;
}

void THeapIndicator::Draw() {
  ShownFree = CurrentFree();
  uint8_t color = GetColor(2) & 0xFF;
  tv::TDrawBuffer buf;
  buf.MoveChar(0, ' ', color, Size.x);
  buf.MoveStr(0, FreeHeapText(ShownFree, Size.x), color, Size.x);
  WriteLine(0, 0, Size.x, 1, buf);
}

void THeapIndicator::Update() {
  // Only Draw records the amount: a view that could not draw asks again.
  if (CurrentFree() != ShownFree)
    DrawView();
}

int64_t THeapIndicator::CurrentFree() const {
  return FreeSource ? FreeSource() : dos::MemAvail();
}

std::string FreeHeapText(int64_t bytes, int width) {
  static constexpr char kUnits[] = {'K', 'M', 'G', 'T'};
  std::string text = std::to_string(bytes);
  // In 9 cells, 12345678901 has 11 digits, so one division gives 12056327K, which fits exactly.
  for (int unit = 0; static_cast<int>(text.size()) > width && unit < 4; ++unit) {
    bytes /= 1024;
    text = std::to_string(bytes) + kUnits[unit];
  }
  if (static_cast<int>(text.size()) < width)
    text.insert(0, width - text.size(), ' ');
  return text;
}
