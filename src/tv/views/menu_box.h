#pragma once

#include "tv/views/menu_view.h"

namespace tv {

// A drop-down box with the items of one submenu, framed and shadowed.
class TMenuBox : public TMenuView {
 public:
  TMenuBox(const TRect& bounds, std::shared_ptr<TMenu> menu, TMenuView* parent);

  void Draw() override;
  TRect GetItemRect(int index) const override;

  // The bounds a box for `menu` needs when it opens at `bounds.a`, kept
  // inside `limits`.
  static TRect BoxRect(const TRect& bounds, const TMenu& menu, const TRect& limits);
};

}  // namespace tv
