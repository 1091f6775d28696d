#pragma once

#include "tv/views/view.h"

class TFinderModel;

// The row under the finder's list that shows the filter typed in the list
// ("Filter: rep txt"), while there is one; the list takes the keys, the
// model keeps the filter.
class TFilterLine : public tv::TView {
 public:
  TFilterLine(const tv::TRect& bounds, const TFinderModel* model);

  void Draw() override;
  tv::TPalette GetPalette() const override;
  // Shows itself while the model has a filter, and draws what it holds.
  void Update();

  static constexpr const char* kLabel = "Filter:";

 private:
  const TFinderModel* model_;
};
