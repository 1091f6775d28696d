#pragma once

#include <string>

#include "tv/views/static_text.h"

namespace tv {

// The caption of a control. Its hot key, or a click on it, focuses the
// control it is linked to; it is drawn light while that control has the
// focus.
class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string text, TView* link);

  void Draw() override;
  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  TView* Link;
  bool Light = false;

 private:
  void FocusLink();
};

}  // namespace tv
