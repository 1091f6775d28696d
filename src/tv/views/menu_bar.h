#pragma once

#include "tv/views/menu_view.h"

namespace tv {

// The top line with the submenus' names; F10 or Alt+letter opens them.
class TMenuBar : public TMenuView {
 public:
  TMenuBar(const TRect& bounds, std::shared_ptr<TMenu> menu);

  void Draw() override;
  TRect GetItemRect(int index) const override;
};

}  // namespace tv
