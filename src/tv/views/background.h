#pragma once

#include "tv/views/view.h"

namespace tv {

// The desktop's patterned backdrop.
class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, char32_t pattern);

  void Draw() override;
  TPalette GetPalette() const override;

  char32_t Pattern;
};

}  // namespace tv
