#pragma once

#include "tv/views/group.h"

namespace tv {

class TBackground;

// The area between the menu bar and the status line, holding the windows.
// F6 brings the window at the back to the front, Shift+F6 sends the front
// one to the back, so either key visits every window in turn.
class TDeskTop : public TGroup {
 public:
  explicit TDeskTop(const TRect& bounds);

  void HandleEvent(TEvent& event) override;
  // cmNext and cmPrev: the next window in one turn or the other.
  void SelectNextWindow(bool forwards);

  TBackground* Background = nullptr;
};

}  // namespace tv
