#pragma once

#include "tv/views/window.h"

namespace tv {

enum : int {
  dpBlueDialog = 0,
  dpCyanDialog = 1,
  dpGrayDialog = 2,
};

// A gray window for a modal question: Esc and the close icon cancel it,
// Enter presses its default button.
class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string title);

  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  bool Valid(uint16_t command) override;
};

}  // namespace tv
