#pragma once

#include "tv/views/group.h"

namespace tv {

class TBackground;

// The area between the menu bar and the status line, holding the windows.
class TDeskTop : public TGroup {
 public:
  explicit TDeskTop(const TRect& bounds);

  TBackground* Background = nullptr;
};

}  // namespace tv
