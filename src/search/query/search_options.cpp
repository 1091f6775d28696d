/*
 * Turns what is typed for the search options into values, turns values back into text, and tests
 * sizes against the limits. The Parse functions work on locals and write their result only once
 * the whole text has passed, so a false return leaves the caller's old value standing. Days are
 * held as the local time of their first second, and all arithmetic on them goes through the
 * calendar. Summary draws on SizeText and DayText for its wording.
 */
#include "search/query/search_options.h"

#include <cstdio>
#include <limits>

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Succeeds only on exactly `count` digits. `value` may be left half built on failure, which is why
// callers pass a local.
bool Digits(std::string_view text, int count, int& value) {
  if (text.size() != static_cast<size_t>(count))
    return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Digits of one to `most` characters.
bool SomeDigits(std::string_view text, int most, int& value) {
  if (text.empty() || text.size() > static_cast<size_t>(most))
    return false;
  return Digits(text, static_cast<int>(text.size()), value);
}

// The -1 for tm_isdst has mktime work out whether summer time holds on that day. mktime also
// carries a day past the month's end into the next month, which NextDay relies on and ParseDay has
// to check for.
std::time_t LocalDayStart(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace

// Sizes and depth are unset when negative, so 0 is a real limit and counts as a filter.
bool TSearchOptions::Filters() const {
  return !Containing.Text.empty() || MinSize >= 0 || MaxSize >= 0 || DateLimited() ||
         Kind != TEntryKind::Both || Hidden || !LeaveOut.empty() || MaxDepth >= 0 || OneFileSystem;
}

bool TSearchOptions::SizeTakes(const struct stat& st) const {
  if (MinSize < 0 && MaxSize < 0)
    return true;
  // With either limit set no directory passes, whatever size its stat gives.
  if (S_ISDIR(st.st_mode))
    return false;
  std::int64_t size = st.st_size;
  return (MinSize < 0 || size >= MinSize) && (MaxSize < 0 || size <= MaxSize);
}

TTimeBounds TSearchOptions::DateBounds(std::time_t now) const {
  TTimeBounds b{std::numeric_limits<std::time_t>::min(), std::numeric_limits<std::time_t>::max()};
  // Counted back from this very moment in spans of 24 hours, not from midnight. When a first day
  // is given too, the later of the two bounds wins.
  if (WithinDays > 0)
    b.From = now - static_cast<std::time_t>(WithinDays) * kDay;
  if (FromDay && *FromDay > b.From)
    b.From = *FromDay;
  // The bound is the start of the following day, so the last day is covered to its end.
  if (ToDay)
    b.Until = NextDay(*ToDay);
  return b;
}

std::string TSearchOptions::Summary() const {
  std::string text;
  auto add = [&](const std::string& piece) {
    if (!text.empty())
      text += ", ";
    text += piece;
  };
  if (!Containing.Text.empty()) {
    std::string what = Containing.Regex ? "regex \"" : "text \"";
    add(what + Containing.Text + "\"" + (Containing.MatchCase ? " case" : ""));
  }
  if (MinSize >= 0 && MaxSize >= 0)
    add(SizeText(MinSize) + "-" + SizeText(MaxSize));
  else if (MinSize >= 0)
    add(">=" + SizeText(MinSize));
  else if (MaxSize >= 0)
    add("<=" + SizeText(MaxSize));
  if (WithinDays > 0)
    add(std::to_string(WithinDays) + (WithinDays == 1 ? " day" : " days"));
  // The dash stays when one side is open, showing which side it is: "03/01/2024-" is from that day
  // on.
  if (FromDay || ToDay)
    add((FromDay ? DayText(*FromDay) : std::string()) + "-" +
        (ToDay ? DayText(*ToDay) : std::string()));
  if (Kind == TEntryKind::Files)
    add("files");
  else if (Kind == TEntryKind::Dirs)
    add("directories");
  if (Hidden)
    add("hidden");
  if (!LeaveOut.empty())
    add("without " + LeaveOut);
  if (MaxDepth >= 0)
    add("depth " + std::to_string(MaxDepth));
  if (OneFileSystem)
    add("one file system");
  return text;
}

// Reads a number with an optional unit in either case, in powers of 1024. "1.5K" gives unit 1024,
// whole "1" and part "5": 1024 bytes plus 1024 * 5 / 10 = 512, so 1536.
bool ParseSize(std::string_view text, std::int64_t& bytes) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  // Dropped before the unit is looked at, so that "10KB" reads as "10K".
  if (!text.empty() && Lower(text.back()) == 'b')
    text.remove_suffix(1);
  std::int64_t unit = 1;
  if (!text.empty()) {
    switch (Lower(text.back())) {
      case 'k':
        unit = 1 << 10;
        break;
      case 'm':
        unit = 1 << 20;
        break;
      case 'g':
        unit = 1 << 30;
        break;
      default:
        break;
    }
    if (unit != 1) {
      text.remove_suffix(1);
      while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    }
  }
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view part =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // One side of the point may be empty: ".5K" is 512 bytes.
  if (whole.empty() && part.empty())
    return false;
  if (point != std::string_view::npos && (part.empty() || unit == 1))
    return false;  // "1." says nothing more; a fraction of a byte is none
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (char c : whole) {
    if (c < '0' || c > '9')
      return false;
    // Tested before the multiplication, since signed overflow is undefined and could not be
    // detected afterwards.
    if (value > (kMax - (c - '0')) / 10)
      return false;
    value = value * 10 + (c - '0');
  }
  if (value > kMax / unit)
    return false;
  std::int64_t result = value * unit;
  // The fraction of the unit, rounded down to a byte.
  if (part.size() > 9)
    return false;
  std::int64_t num = 0, den = 1;
  for (char c : part) {
    if (c < '0' || c > '9')
      return false;
    num = num * 10 + (c - '0');
    den *= 10;
  }
  // At most nine digits keep `num` below 10^9, and with a unit of at most 2^30 the product stays
  // near 10^18, within 64 bits.
  std::int64_t fraction = unit * num / den;
  if (result > kMax - fraction)
    return false;
  bytes = result + fraction;
  return true;
}

// Picks the largest unit that divides the size evenly, so nothing is rounded: 2048 gives "2K", but
// 1536 stays "1536".
std::string SizeText(std::int64_t bytes) {
  const char* units = "GMK";
  for (int shift = 30, i = 0; shift >= 10; shift -= 10, ++i) {
    std::int64_t unit = std::int64_t{1} << shift;
    if (bytes >= unit && bytes % unit == 0)
      return std::to_string(bytes / unit) + units[i];
  }
  return std::to_string(bytes);
}

// Takes year-month-day or month/day/year, the year always in four digits; a dash anywhere selects
// the first form.
bool ParseDay(std::string_view text, std::time_t& dayStart) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  int year = 0, month = 0, day = 0;
  size_t dash1 = text.find('-');
  size_t slash1 = text.find('/');
  if (dash1 != std::string_view::npos) {
    size_t dash2 = text.find('-', dash1 + 1);
    if (dash2 == std::string_view::npos || !Digits(text.substr(0, dash1), 4, year) ||
        !SomeDigits(text.substr(dash1 + 1, dash2 - dash1 - 1), 2, month) ||
        !SomeDigits(text.substr(dash2 + 1), 2, day))
      return false;
  } else if (slash1 != std::string_view::npos) {
    size_t slash2 = text.find('/', slash1 + 1);
    if (slash2 == std::string_view::npos || !SomeDigits(text.substr(0, slash1), 2, month) ||
        !SomeDigits(text.substr(slash1 + 1, slash2 - slash1 - 1), 2, day) ||
        !Digits(text.substr(slash2 + 1), 4, year))
      return false;
  } else {
    return false;
  }
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31)
    return false;
  std::time_t start = LocalDayStart(year, month, day);
  // mktime moves a 31st of a short month into the next: no such day.
  std::tm check{};
  // February 30 of 2023 comes back from mktime as March 2; the day no longer agrees, so it is
  // refused.
  if (start == -1 || localtime_r(&start, &check) == nullptr || check.tm_mday != day ||
      check.tm_mon != month - 1)
    return false;
  dayStart = start;
  return true;
}

std::string DayText(std::time_t dayStart) {
  std::tm tm{};
  localtime_r(&dayStart, &tm);
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  return text;
}

// Adding 24 hours would miss midnight where the clocks change and a day lasts 23 or 25 hours.
// January 31 asks for January 32, which mktime turns into February 1.
std::time_t NextDay(std::time_t dayStart) {
  std::tm tm{};
  localtime_r(&dayStart, &tm);
  return LocalDayStart(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday + 1);
}

bool ParseDays(std::string_view text, int& days) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  int value = 0;
  // Zero is refused, as WithinDays of 0 means no limit.
  if (!SomeDigits(text, kDaysDigits, value) || value < 1 || value > kMostDays)
    return false;
  days = value;
  return true;
}

// Adds to `masks` instead of replacing it: "build" with " .git ; ;out" typed becomes
// "build;.git;out". The names gather in `made` first, so a path found late in the text adds none
// of those before it.
bool ParseLeaveOut(std::string_view text, std::string& masks, std::string& why) {
  std::string made;
  while (true) {
    size_t end = text.find(';');
    std::string_view mask = text.substr(0, end);
    while (!mask.empty() && mask.front() == ' ')
      mask.remove_prefix(1);
    while (!mask.empty() && mask.back() == ' ')
      mask.remove_suffix(1);
    if (mask.find_first_of("\\/:") != std::string_view::npos) {
      why = "'" + std::string(mask) + "' is a path: give directory names, as in build;.git";
      return false;
    }
    if (!mask.empty()) {
      if (!made.empty())
        made += ';';
      made += mask;
    }
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
  if (made.empty()) {
    why = "no directory names to leave out";
    return false;
  }
  masks += masks.empty() ? made : ";" + made;
  return true;
}

bool ParseDepth(std::string_view text, int& depth) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  int value = 0;
  // Zero is a valid depth here. Six digits at most keep the number within an int before it is
  // compared.
  if (!SomeDigits(text, 6, value) || value > 100000)
    return false;
  depth = value;
  return true;
}

namespace {
// Both tables are indexed by the value of TListOrder, so a new or moved order must change them in
// step with the enum.
const char* const kOrderWords[kListOrders] = {"name", "newest", "size", "dir"};
const char* const kOrderTexts[kListOrders] = {"by name", "newest first", "largest first",
                                              "by directory"};
}  // namespace

// The word must match exactly, lower case and without blanks.
bool ParseOrder(std::string_view text, TListOrder& order) {
  for (int i = 0; i < kListOrders; ++i)
    if (text == kOrderWords[i]) {
      order = static_cast<TListOrder>(i);
      return true;
    }
  return false;
}

const char* OrderText(TListOrder order) {
  return kOrderTexts[static_cast<int>(order)];
}
