#include "finder/column_header.h"

#include "finder/file_list_box.h"
#include "tv/core/draw_buffer.h"

namespace {

// The dialog's static text.
constexpr uint8_t kPalette[] = {6};

}  // namespace

TColumnHeader::TColumnHeader(const tv::TRect& bounds, const TFileListBox* list)
    : TView(bounds), list_(list) {
  GrowMode = tv::gfGrowHiX;
}

tv::TPalette TColumnHeader::GetPalette() const {
  return tv::TPalette(kPalette, sizeof kPalette);
}

void TColumnHeader::Draw() {
  auto color = static_cast<uint8_t>(GetColor(1));
  tv::TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.x);
  // Over the lines' text, which starts a column into the list.
  if (list_)
    b.MoveStr(1, list_->HeaderText(), color, Size.x - 2);
  WriteLine(0, 0, Size.x, 1, b);
}
