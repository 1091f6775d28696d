#include "dialogs/info_view.h"

#include "search/date_text.h"
#include "search/file_entry.h"

TInfoView::TInfoView(const tv::TRect& bounds, const TFileEntry& entry)
    : TView(bounds),
      Name(tv::NewStr(entry.Name.Text())),
      Dir(tv::NewStr(entry.Dir.Text())),
      Time(entry.Time),
      Size(entry.Size) {
  GrowMode = tv::gfGrowHiX | tv::gfGrowHiY;
}

void TInfoView::Draw() {
  TView::Draw();
  WriteStr(4, 2, Name.Text(), 1);
  WriteStr(4, 4, Dir.Text(), 1);
  WriteStr(4, 6, DateTimeText(Time), 1);
  WriteStr(4, 8, SizeText(Size), 1);
}

std::string TInfoView::SizeText(std::int64_t size) {
  return "Size: " + std::to_string(size) + " bytes";
}
