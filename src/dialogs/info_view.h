#pragma once

#include <cstdint>
#include <string>

#include "dos/dos_time.h"
#include "tv/core/heap_string.h"
#include "tv/views/view.h"

class TFileEntry;

// The inside of an Information window: a file's name, directory, date and
// time and size, from copies of its own, so the window outlives the list
// the file came from.
class TInfoView : public tv::TView {
 public:
  TInfoView(const tv::TRect& bounds, const TFileEntry& entry);

  void Draw() override;

  // "Size: 1234 bytes": the decimal size, nothing in front.
  static std::string SizeText(std::int64_t size);

  tv::THeapString Name;  // null for an empty text
  tv::THeapString Dir;
  dos::DateTime Time;
  std::int64_t Size = 0;
};
