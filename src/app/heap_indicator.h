#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tv/views/view.h"

// The free heap in bytes, over the right end of the status line. Refreshed
// from the application's idle processing; redraws only when the amount has
// changed since it was last drawn.
class THeapIndicator : public tv::TView {
 public:
  // Where the free amount comes from: the DOS layer's heap accounting unless
  // a test puts its own here.
  using TFreeSource = std::function<int64_t()>;

  explicit THeapIndicator(const tv::TRect& bounds);

  void Draw() override;
  void Update();

  // What the last Draw showed. 64 bits: the heap limit may pass 2 GiB.
  int64_t ShownFree;
  TFreeSource FreeSource;

 private:
  int64_t CurrentFree() const;
};

// `bytes` right-aligned in `width` cells. An amount with more digits than
// cells is shown in K, M or G (rounded down) so that it is never cut.
std::string FreeHeapText(int64_t bytes, int width);
