#pragma once

#include "tv/views/view.h"

namespace tv {

// The border of a window: its title, close icon, and the handle by which
// the mouse moves it.
class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);

  void Draw() override;
  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t flag, bool enable) override;

  // Whether `local` is where the close or the zoom icon of the window
  // stands on the top row, shown or not.
  bool OnIcon(TPoint local) const;

  // Where the close icon lies on the top row (columns from the left).
  static constexpr int kCloseIconX = 2;
  static constexpr int kCloseIconWidth = 3;
};

}  // namespace tv
