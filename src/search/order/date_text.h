#pragma once

#include <cstdint>
#include <string>

#include "dos/dos_time.h"

// The text forms of a file's date and time: the display text of the list
// and the Information window, and the sort key that orders equal names.
// Seconds take part in neither.

// The most characters each text holds; a longer text keeps its first ones.
constexpr size_t kYearTextMax = 4;
constexpr size_t kFieldTextMax = 2;
constexpr size_t kSortKeyMax = 12;

// Two digits: 7 gives "07", 42 gives "42"; 100 and more keep their first
// two digits (123 gives "12"), which no packed date-time produces.
std::string TwoDigitText(std::uint16_t value);

struct DateTimePartTexts {
  std::string Year;  // the decimal year, nothing in front, at most 4
  std::string Month;
  std::string Day;
  std::string Hour;
  std::string Min;
};

// The five texts of a date-time record; its second is not read.
DateTimePartTexts DateTimeParts(const dos::DateTime& dt);

// Year to minute as 12 digits, "YYYYMMDDhhmm": in plain string order two
// keys sort as their dates and times do, to the minute.
void SortKeyText(const dos::DateTime& dt, std::string& key);

// "MM/DD/YYYY hh:mm", 16 characters for every packed date-time.
std::string DateTimeText(const dos::DateTime& dt);

// -1, 0 or 1: plain string order, by character code as an unsigned byte,
// the first difference deciding, a prefix before the longer text; no case
// folding and no locale.
int CompareText(const std::string& a, const std::string& b);
