/*
 * Sizes, places and paints a framed box with one row per menu item. BoxRect works out the bounds
 * before the box exists, and Draw and GetItemRect rely on the same layout: item i sits on row i +
 * 1, inside the frame. The widths added in BoxRect must therefore match the columns Draw writes
 * to.
 */
#include "tv/views/menu_box.h"

#include <algorithm>
#include <utility>

#include "tv/core/text.h"

namespace tv {

namespace {

constexpr char32_t kSubMenuMark = 0x25BA;  // ►

struct BoxChars {
  char32_t left, fill, right;
};
constexpr BoxChars kTop{0x250C, 0x2500, 0x2510};
constexpr BoxChars kBottom{0x2514, 0x2500, 0x2518};
constexpr BoxChars kItem{0x2502, ' ', 0x2502};
constexpr BoxChars kSeparator{0x251C, 0x2500, 0x2524};

}  // namespace

TMenuBox::TMenuBox(const TRect& bounds, std::shared_ptr<TMenu> menu, TMenuView* parent)
    : TMenuView(bounds, std::move(menu), parent) {
  State |= sfShadow;
  Options |= ofPreProcess;
}

TRect TMenuBox::BoxRect(const TRect& bounds, const TMenu& menu, const TRect& limits) {
  int w = 10;
  for (const TMenuItem& item : menu.items) {
    if (item.name.empty())
      continue;
    // A 4-cell name with a 2-cell param needs 4 + 6 + 2 + 2 = 14 columns: the name fills columns 2
    // to 5 and the param 10 and 11.
    int l = CStrLen(item.name) + 6;
    if (item.subMenu)
      l += 3;
    else if (!item.param.empty())
      l += CStrLen(item.param) + 2;
    w = std::max(w, l);
  }
  int h = static_cast<int>(menu.items.size()) + 2;
  TPoint a = bounds.a;
  // A box 14 wide opening at 70 with the limit at 80 moves left to 66. One wider than the limits
  // starts at their left edge and runs over on the right.
  if (a.x + w > limits.b.x)
    a.x = std::max(limits.b.x - w, limits.a.x);
  if (a.y + h > limits.b.y)
    a.y = std::max(limits.b.y - h, limits.a.y);
  return TRect(a, a + TPoint{w, h});
}

// Separators get a rectangle too, so callers must still test the index with IsSelectable.
TRect TMenuBox::GetItemRect(int index) const {
  return TRect(1, index + 1, Size.x - 1, index + 2);
}

void TMenuBox::Draw() {
  uint16_t normal = GetColor(0x0301);
  uint16_t disabled = GetColor(0x0202);
  uint16_t selected = GetColor(0x0604);
  uint16_t selectedDisabled = GetColor(0x0505);
  uint8_t frame = static_cast<uint8_t>(normal);

  // Fills the whole row, so the shared buffer keeps nothing of the row before. Only the inner
  // columns take `attr`, which keeps the highlight off the frame.
  auto frameLine = [&](TDrawBuffer& b, const BoxChars& c, uint8_t attr) {
    b.MoveChar(0, c.fill, frame, Size.x);
    b.MoveChar(1, c.fill, attr, Size.x - 2);
    b.MoveChar(0, c.left, frame, 1);
    b.MoveChar(Size.x - 1, c.right, frame, 1);
  };

  TDrawBuffer b;
  frameLine(b, kTop, frame);
  WriteLine(0, 0, Size.x, 1, b);
  int y = 1;
  for (int i = 0; Menu && i < static_cast<int>(Menu->items.size()); ++i, ++y) {
    const TMenuItem& item = Menu->items[i];
    if (item.name.empty()) {
      frameLine(b, kSeparator, frame);
    } else {
      uint16_t color = i == Current ? (item.disabled ? selectedDisabled : selected)
                                    : (item.disabled ? disabled : normal);
      if (i == Current)
        SetCursor(2, y);
      frameLine(b, kItem, static_cast<uint8_t>(color));
      b.MoveCStr(2, item.name, color);
      if (item.subMenu)
        b.MoveChar(Size.x - 3, kSubMenuMark, static_cast<uint8_t>(color), 1);
      else if (!item.param.empty())
        b.MoveStr(Size.x - 2 - CStrLen(item.param), item.param, static_cast<uint8_t>(color));
    }
    WriteLine(0, y, Size.x, 1, b);
  }
  frameLine(b, kBottom, frame);
  WriteLine(0, y, Size.x, 1, b);
}

}  // namespace tv
