#pragma once

#include <string>

#include "tv/views/view.h"

// The global count text: the decimal count of the last search's entries,
// empty until the first search ends. It outlives the finder dialogs.
extern std::string RecordCountText;

// The record counter of the finder dialog: it shows RecordCountText,
// right-aligned with its last column blank, whenever cmCountChanged comes.
class TCountView : public tv::TView {
 public:
  static constexpr size_t kCountTextMax = 15;

  explicit TCountView(const tv::TRect& bounds);

  void Draw() override;
  tv::TPalette GetPalette() const override;
  void HandleEvent(tv::TEvent& event) override;

  // What a count text looks like in `width` columns: in full when it fits
  // (the last column stays blank unless all are needed), else shortened
  // with k, M or G, never overstating the count.
  static std::string ShownText(const std::string& count, int width);

  std::string CountText;
};
