#include "search/file_entry.h"

#include "search/date_text.h"

std::unique_ptr<std::string> NewStr(const std::string& text) {
  return text.empty() ? nullptr : std::make_unique<std::string>(text);
}

TFileEntry::TFileEntry(const dos::SearchRec& rec, const std::string& dir)
    : Name(NewStr(rec.Name)), Dir(NewStr(dir)), Time(dos::UnpackTime(rec.Time)), Size(rec.Size) {
  SortKeyText(Time, SortKey);
}

const std::string& TFileEntry::Text(const std::unique_ptr<std::string>& s) {
  static const std::string kEmpty;
  return s ? *s : kEmpty;
}
