/*
 * Converts between host time stamps, the unpacked fields and the 32-bit packed form. A stamp goes
 * through localtime_r, is clamped to the years the form can hold and is then packed.
 * HostTimePacker shortens this by keeping one converted quarter hour and adding the minutes and
 * seconds within it; that state has no lock.
 */
#include "dos/dos_time.h"

namespace dos {

namespace {

constexpr DateTime kFirst{1980, 1, 1, 0, 0, 0};
constexpr DateTime kLast{2107, 12, 31, 23, 59, 58};

}  // namespace

// For 2024-03-15 10:30:44 the date word is 44 << 9 | 3 << 5 | 15 = 0x586F and the time word 10 <<
// 11 | 30 << 5 | 22 = 0x53D6, together 0x586F53D6.
std::uint32_t PackTime(const DateTime& dt) {
  std::uint32_t date = ((dt.Year - 1980u) & 0x7F) << 9 | (dt.Month & 0x0Fu) << 5 | (dt.Day & 0x1Fu);
  std::uint32_t time = (dt.Hour & 0x1Fu) << 11 | (dt.Min & 0x3Fu) << 5 | ((dt.Sec / 2u) & 0x1Fu);
  return date << 16 | time;
}

DateTime UnpackTime(std::uint32_t packed) {
  std::uint32_t date = packed >> 16;
  std::uint32_t time = packed & 0xFFFF;
  DateTime dt;
  dt.Year = static_cast<std::uint16_t>(1980 + (date >> 9));
  dt.Month = static_cast<std::uint16_t>((date >> 5) & 0x0F);
  dt.Day = static_cast<std::uint16_t>(date & 0x1F);
  dt.Hour = static_cast<std::uint16_t>(time >> 11);
  dt.Min = static_cast<std::uint16_t>((time >> 5) & 0x3F);
  dt.Sec = static_cast<std::uint16_t>((time & 0x1F) * 2);
  return dt;
}

namespace {

std::uint32_t ConvertHostTime(std::time_t t) {
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr)
    return PackTime(t < 0 ? kFirst : kLast);  // beyond what the host can convert
  int year = tm.tm_year + 1900;
  if (year < 1980)
    return PackTime(kFirst);
  if (year > 2107)
    return PackTime(kLast);
  DateTime dt;
  dt.Year = static_cast<std::uint16_t>(year);
  dt.Month = static_cast<std::uint16_t>(tm.tm_mon + 1);
  dt.Day = static_cast<std::uint16_t>(tm.tm_mday);
  dt.Hour = static_cast<std::uint16_t>(tm.tm_hour);
  dt.Min = static_cast<std::uint16_t>(tm.tm_min);
  dt.Sec = static_cast<std::uint16_t>(tm.tm_sec > 59 ? 58 : tm.tm_sec);  // leap second
  return PackTime(dt);
}

}  // namespace

std::uint32_t PackHostTime(std::time_t t) {
  return ConvertHostTime(t);
}

std::uint32_t HostTimePacker::Pack(std::time_t t) {
  constexpr std::time_t kQuarter = 15 * 60;
  // The second remainder rounds down before 1970 too: t = -1 gives -900, where a plain % would
  // give 0.
  std::time_t start = t - ((t % kQuarter) + kQuarter) % kQuarter;
  if (!kept_ || start != start_) {
    std::uint32_t packed = ConvertHostTime(start);
    DateTime dt = UnpackTime(packed);
    // Only where the zone is as said, and the quarter lies in range.
    if (dt.Sec != 0 || dt.Min % 15 != 0 || packed == PackTime(kFirst) || packed == PackTime(kLast))
      return ConvertHostTime(t);
    kept_ = true;
    start_ = start;
    packed_ = packed;
  }
  // The kept minute is at most 45 and at most 14 are added, so the hour never carries: 10:45 and
  // 899 seconds give 10:59:59, packed as 10:59:58.
  DateTime dt = UnpackTime(packed_);
  auto into = static_cast<std::uint16_t>(t - start);
  dt.Min = static_cast<std::uint16_t>(dt.Min + into / 60);
  dt.Sec = static_cast<std::uint16_t>(into % 60);
  return PackTime(dt);
}

void GetTime(std::uint16_t& hour,
             std::uint16_t& minute,
             std::uint16_t& second,
             std::uint16_t& hundredths) {
  // A single clock reading gives both parts, so the hundredths belong to the second returned with
  // them.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm tm{};
  localtime_r(&now.tv_sec, &tm);
  hour = static_cast<std::uint16_t>(tm.tm_hour);
  minute = static_cast<std::uint16_t>(tm.tm_min);
  second = static_cast<std::uint16_t>(tm.tm_sec);
  hundredths = static_cast<std::uint16_t>(now.tv_nsec / 10'000'000);
}

}  // namespace dos
