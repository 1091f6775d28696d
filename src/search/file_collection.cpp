/*
 * Orders two found entries by name, then date, then directory, each key deciding only where those
 * before it tie.
 */
#include "search/file_collection.h"

#include "search/date_text.h"
#include "search/file_entry.h"

int TFileCollection::Compare(tv::TObject* key1, tv::TObject* key2) {
  auto* a = static_cast<TFileEntry*>(key1);
  auto* b = static_cast<TFileEntry*>(key2);
  if (int names = CompareText(a->Name.Text(), b->Name.Text()); names != 0)
    return names;
  // Key2 first: the later date and time sorts first.
  if (int times = CompareText(b->SortKey, a->SortKey); times != 0)
    return times;
  // Even an entry compared with itself gives 1.
  return CompareText(a->Dir.Text(), b->Dir.Text()) < 0 ? -1 : 1;
}
