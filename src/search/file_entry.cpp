#include "search/file_entry.h"

#include "search/date_text.h"

TFileEntry::TFileEntry(const dos::SearchRec& rec, const std::string& dir)
    : Name(tv::NewStr(rec.Name)),
      Dir(tv::NewStr(dir)),
      Time(dos::UnpackTime(rec.Time)),
      Size(rec.Size) {
  SortKeyText(Time, SortKey);
}
