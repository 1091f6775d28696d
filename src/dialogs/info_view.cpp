#include "dialogs/info_view.h"

#include "search/date_text.h"
#include "search/file_entry.h"

namespace {

// A heap copy of `text`, or null when it is empty.
std::unique_ptr<std::string> NewStr(std::string_view text) {
  return text.empty() ? nullptr : std::make_unique<std::string>(text);
}

}  // namespace

TInfoView::TInfoView(const tv::TRect& bounds, const TFileEntry& entry)
    : TView(bounds),
      Name(NewStr(entry.Name())),
      Dir(NewStr(entry.Dir())),
      Time(entry.Time()),
      Size(entry.Size) {
  GrowMode = tv::gfGrowHiX | tv::gfGrowHiY;
}

void TInfoView::Draw() {
  TView::Draw();
  WriteStr(4, 2, Name ? *Name : std::string(), 1);
  WriteStr(4, 4, Dir ? *Dir : std::string(), 1);
  WriteStr(4, 6, DateTimeText(Time), 1);
  WriteStr(4, 8, SizeText(Size), 1);
}

std::string TInfoView::SizeText(std::int64_t size) {
  return "Size: " + std::to_string(size) + " bytes";
}
