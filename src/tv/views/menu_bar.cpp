/*
 * Lays out and paints a one-row menu, each name padded by a blank on both sides. Painting and the
 * mouse lookup of the base class both take positions from GetItemRect, so they agree.
 */
#include "tv/views/menu_bar.h"

#include <utility>

#include "tv/core/text.h"

namespace tv {

TMenuBar::TMenuBar(const TRect& bounds, std::shared_ptr<TMenu> menu)
    : TMenuView(bounds, std::move(menu)) {
  GrowMode = gfGrowHiX;
  Options |= ofPreProcess;
}

// Needs a non-null Menu. Names of 4 and 5 cells give columns 1 to 7 and 7 to 14, right ends
// excluded; an index past the end gives an empty rectangle.
TRect TMenuBar::GetItemRect(int index) const {
  int x = 1;
  for (int i = 0; i < index && i < static_cast<int>(Menu->items.size()); ++i)
    x += CStrLen(Menu->items[i].name) + 2;
  int width =
      index < static_cast<int>(Menu->items.size()) ? CStrLen(Menu->items[index].name) + 2 : 0;
  return TRect(x, 0, x + width, 1);
}

void TMenuBar::Draw() {
  uint16_t normal = GetColor(0x0301);
  uint16_t disabled = GetColor(0x0202);
  uint16_t selected = GetColor(0x0604);
  uint16_t selectedDisabled = GetColor(0x0505);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(normal), Size.x);
  if (Menu) {
    for (int i = 0; i < static_cast<int>(Menu->items.size()); ++i) {
      const TMenuItem& item = Menu->items[i];
      TRect r = GetItemRect(i);
      // A name that doesn't fit whole is left out, with those after it.
      if (r.b.x > Size.x)
        break;
      uint16_t color = i == Current ? (item.disabled ? selectedDisabled : selected)
                                    : (item.disabled ? disabled : normal);
      if (i == Current)
        SetCursor(r.a.x + 1, 0);
      b.MoveChar(r.a.x, ' ', static_cast<uint8_t>(color), r.Width());
      b.MoveCStr(r.a.x + 1, item.name, color);
    }
  }
  WriteLine(0, 0, Size.x, 1, b);
}

}  // namespace tv
