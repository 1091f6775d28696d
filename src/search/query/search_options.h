#pragma once

// What a search looks for beyond the mask's names, as the Find with
// options dialog and the command line give it: the text inside files, the
// size, the date, the kind, whether hidden directories are entered, the
// directories left out, how deep and on which file systems the walk goes,
// and the order of the list. Each is a piece of the search's query
// (option_pieces.h); this record only holds and checks them.

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "search/query/text_matcher.h"

enum class TEntryKind { Both, Files, Dirs };

// Modification times from From on and before Until.
struct TTimeBounds {
  std::time_t From;
  std::time_t Until;
  bool Takes(std::time_t mtime) const { return mtime >= From && mtime < Until; }
};

// The orders the list can stand in; Name is the finder's own (name, newest
// first, directory).
enum class TListOrder { Name, Newest, Largest, Directory };
inline constexpr int kListOrders = 4;

struct TSearchOptions {
  // No text: names only.
  TTextQuery Containing;
  // The matcher made for Containing where the text was checked, so that
  // the search does not compile a large expression again; the search
  // makes its own when this is empty or made for another text.
  std::shared_ptr<const TTextMatcher> Matcher;
  // Bytes; -1 for no limit. A size limit lists files only.
  std::int64_t MinSize = -1;
  std::int64_t MaxSize = -1;
  // Modified within the last so many days (0: any time)...
  int WithinDays = 0;
  // ... or from the start of one day to the end of another, local time
  // (none: open on that side; any time is a day, 01/01/1970 too).
  std::optional<std::time_t> FromDay;
  std::optional<std::time_t> ToDay;
  TEntryKind Kind = TEntryKind::Both;
  // Whether directories whose names begin with a point are entered.
  bool Hidden = false;
  // Directories whose names match these masks (";" between them, names
  // only, as ParseLeaveOut makes them) are neither listed nor entered.
  std::string LeaveOut;
  // How many levels below the start the walk enters: 0 reads the start
  // directory alone; -1 for no limit.
  int MaxDepth = -1;
  // Directories on another file system than the start's are not entered.
  bool OneFileSystem = false;
  // Whether the disk is walked even where an index holds the directory.
  bool NoIndex = false;
  TListOrder Order = TListOrder::Name;

  // Whether anything but the names is asked for.
  bool Filters() const;
  // The options that are on, short, for a title or a status line:
  // "text "ssl_ctx", 10K-1M, 7 days, files, hidden" ("" when none).
  std::string Summary() const;

  // The predicates, as the query's pieces ask them.
  bool KindTakes(bool isDir) const {
    return Kind == TEntryKind::Both || (Kind == TEntryKind::Dirs) == isDir;
  }
  bool SizeTakes(const struct stat& st) const;
  // Whether a date is asked for, and the times it takes, counted from
  // `now` (made once for a search).
  bool DateLimited() const { return WithinDays > 0 || FromDay || ToDay; }
  TTimeBounds DateBounds(std::time_t now) const;
};

// "4096", "10K", "1.5M", "2G" (K, M and G are 1024, 1024^2 and 1024^3; the
// letter in either case, a B after it allowed): the bytes, or false when the
// text says no size (or one past 2^63).
bool ParseSize(std::string_view text, std::int64_t& bytes);
// A size as ParseSize reads it, as short as it is exact: "10K", "1536".
std::string SizeText(std::int64_t bytes);

// "12/31/2026" (as the list shows dates) or "2026-12-31": the start of that
// day, local time; false when it names no day.
bool ParseDay(std::string_view text, std::time_t& dayStart);
// The day of `dayStart` as "12/31/2026".
std::string DayText(std::time_t dayStart);

// The start of the day after the one `dayStart` begins, local time (a day
// of 23 or 25 hours where the clock changes).
std::time_t NextDay(std::time_t dayStart);

// A count of days, 1 to kMostDays: "7". kDaysDigits holds the largest.
inline constexpr int kMostDays = 100000;
inline constexpr int kDaysDigits = 6;
bool ParseDays(std::string_view text, int& days);

// "build; .git;node_modules": the masks of directory names to leave out,
// blanks beside a ";" and empty masks dropped ("build;.git;node_modules"),
// appended to `masks` after a ";" when it holds some already. False with
// `why` saying so (a few words) when a mask names a path, not a name, or
// none is given.
bool ParseLeaveOut(std::string_view text, std::string& masks, std::string& why);

// A count of levels, 0 to 100000: "2".
bool ParseDepth(std::string_view text, int& depth);

// "name", "newest", "size", "dir": what --order takes.
bool ParseOrder(std::string_view text, TListOrder& order);
// "by name", "newest first", "largest first", "by directory": what the
// title says.
const char* OrderText(TListOrder order);
