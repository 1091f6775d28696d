#include "dialogs/info_view.h"

#include <algorithm>

#include "search/order/date_text.h"
#include "search/order/file_entry.h"
#include "tv/core/text.h"

TInfoView::TInfoView(const tv::TRect& bounds, const TFileEntry& entry)
    : TView(bounds),
      Name(tv::NewStr(std::string(entry.Name()))),
      Dir(tv::NewStr(std::string(entry.Dir()))),
      Time(entry.Time()),
      Size(entry.Size) {
  GrowMode = tv::gfGrowHiX | tv::gfGrowHiY;
}

void TInfoView::Draw() {
  TView::Draw();
  // The lines start at column 4 and keep two columns clear at the right. In
  // a window narrowed to the desktop the directory is shortened from the
  // left, and a name too long for one line goes on over the next ones,
  // moving the lines below it down.
  int room = std::max(TView::Size.x - 6, 1);
  int y = 2;
  for (const std::string& line : tv::SplitToWidth(Name.Text(), room))
    WriteStr(4, y++, line, 1);
  WriteStr(4, y + 1, tv::CutLeftToWidth(Dir.Text(), room, '\\'), 1);
  WriteStr(4, y + 3, DateTimeText(Time), 1);
  WriteStr(4, y + 5, SizeText(Size), 1);
}

std::string TInfoView::SizeText(std::int64_t size) {
  return "Size: " + std::to_string(size) + " bytes";
}
