#pragma once

#include <string>

#include "tv/views/view.h"

class TFinderModel;

// The record counter of the finder dialog: it shows the count of the
// finder's model, right-aligned with its last column blank (a "+" there
// while the search still runs), whenever cmCountChanged comes; with a
// filter on, the lines shown of the lines there are, "12 of 345".
class TCountView : public tv::TView {
 public:
  static constexpr size_t kCountTextMax = 15;

  explicit TCountView(const tv::TRect& bounds);

  void Draw() override;
  tv::TPalette GetPalette() const override;
  void HandleEvent(tv::TEvent& event) override;

  // What a count text looks like in `width` columns: in full when it fits
  // (the last column stays blank unless all are needed), else shortened
  // with k, M or G, never overstating the count. A short form leaves the
  // last column blank unless `blankLast` is false (the "+" follows it).
  static std::string ShownText(const std::string& count, int width, bool blankLast = true);

  std::string CountText;
  // With a filter on, the lines before it: the counter says "N of M",
  // over its caption's room too. "" without a filter.
  std::string TotalText;
  // The count is of a search still running: a "+" after it says that the
  // list is still growing.
  bool Growing = false;
  // The model whose count is shown; it outlives the counter.
  const TFinderModel* Model = nullptr;
};
