#include "tv/views/desktop.h"

#include "tv/views/background.h"

namespace tv {

namespace {
// The classic shaded pattern.
constexpr char32_t kPattern = 0x2592;
}  // namespace

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Background = new TBackground(GetExtent(), kPattern);
  Insert(Background);
}

}  // namespace tv
