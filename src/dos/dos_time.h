#pragma once

#include <cstdint>
#include <ctime>

namespace dos {

// An unpacked file date and time, field for field as the FAT format holds
// it: years from 1980 to 2107, seconds in steps of two.
struct DateTime {
  std::uint16_t Year = 0;
  std::uint16_t Month = 0;
  std::uint16_t Day = 0;
  std::uint16_t Hour = 0;
  std::uint16_t Min = 0;
  std::uint16_t Sec = 0;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The packed form: time in the low word (hour 5 bits, minute 6, second / 2
// 5), date in the high word (year - 1980 7 bits, month 4, day 5). Fields
// are masked to their widths; nothing is validated.
std::uint32_t PackTime(const DateTime& dt);
DateTime UnpackTime(std::uint32_t packed);

// A host time stamp as a packed date-time in local time. Seconds round
// down to even; before 1980 becomes 1980-01-01 00:00:00 and after 2107
// becomes 2107-12-31 23:59:58, the limits of the format.
std::uint32_t PackHostTime(std::time_t t);

// PackHostTime for many stamps in a row, on one thread. The C library's
// conversion takes its time-zone lock each time, which the threads of a
// walk would queue on. Every zone's offset is a whole number of quarter
// hours nowadays, and its changes fall on quarter hours, so within one
// quarter hour only the minutes and seconds move: the last quarter hour
// converted is kept (and checked to be so). Make one per walk, so that a
// change of the zone between walks is seen.
class HostTimePacker {
 public:
  std::uint32_t Pack(std::time_t t);

 private:
  bool kept_ = false;
  std::time_t start_ = 0;
  std::uint32_t packed_ = 0;
};

// The local time of day. Hundredths are of the current second.
void GetTime(std::uint16_t& hour,
             std::uint16_t& minute,
             std::uint16_t& second,
             std::uint16_t& hundredths);

}  // namespace dos
