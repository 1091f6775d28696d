#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dos/dos_time.h"
#include "search/order/date_text.h"
#include "search/order/file_entry.h"

// 15 March 2021, 14:05:06.
inline constexpr dos::DateTime kMarch15{2021, 3, 15, 14, 5, 6};

// The entry's date-time as the list's order compares it, 12 digits.
inline std::string SortKeyOf(const TFileEntry& entry) {
  std::string key;
  SortKeyText(entry.Time(), key);
  return key;
}

// A found file as the search would make it.
inline std::unique_ptr<TFileEntry> MakeEntry(const std::string& name,
                                             const std::string& dir,
                                             std::int64_t size = 0,
                                             dos::DateTime time = kMarch15) {
  // The constructor takes time, size, directory: the reverse of this function's last three
  // parameters.
  return std::make_unique<TFileEntry>(name, dos::PackTime(time), size, dir);
}
