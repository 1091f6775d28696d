#pragma once

#include <cstdint>
#include <string>

#include "dos/dos_time.h"
#include "dos/find.h"
#include "tv/core/heap_string.h"
#include "tv/core/object.h"

// One found file: its name, the directory it was found in, its date and
// time, its size and the sort key of its date and time.
class TFileEntry : public tv::TObject {
 public:
  // Takes the name, packed date-time and size of the search record (its
  // attribute is not used) and the directory text, "C:\WORK\SUB\".
  TFileEntry(const dos::SearchRec& rec, const std::string& dir);

  // The entry's own heap strings, null for an empty text.
  tv::THeapString Name;
  tv::THeapString Dir;
  dos::DateTime Time;
  std::int64_t Size = 0;  // 64 bits: files of 2 GiB and more are common
  std::string SortKey;    // SortKeyText of Time, at most 12 characters
};
