#pragma once

// The DOS directory search as the plain walk uses it (FindFirst, FindNext),
// a directory read whole at each step: the yardstick that the reference
// walk compares the program's walk with. The program itself walks with
// descriptors (search/parallel_walk) and never uses it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/attributes.h"
#include "dos/status.h"

namespace dos {

// How much a search learns of each entry it reports.
enum class FindDetail {
  // Everything: attributes, packed date-time and size. Each reported entry
  // is lstat'ed; entries that do not match are not.
  Full,
  // Names and the attributes that the entry's type and name give: no entry
  // is stat'ed (but where the host gives no type). The read-only bit, Time
  // and Size stay 0. For a walk's subdirectory search.
  NamesAndTypes,
};

// The directory-search record: what the search fills for each entry it
// reports, and its own place in the search.
class SearchRec {
 public:
  std::uint8_t Attr = 0;
  std::uint32_t Time = 0;  // packed: time in the low word, date in the high
  std::int64_t Size = 0;   // 0 for directories
  std::string Name;        // the host's own name, as long as it is

  // One entry found and not reported yet (the search's own business).
  struct Entry {
    std::uint8_t attr;
    std::uint32_t time;
    std::int64_t size;
    std::string name;
  };

 private:
  friend Status FindFirst(std::string_view, std::uint8_t, SearchRec&, FindDetail);
  friend Status FindNext(SearchRec&);
  friend Status FindMatchesAndSubdirs(std::string_view, std::uint8_t, SearchRec&, SearchRec&);

  // The rest of the search.
  std::vector<Entry> pending_;
  size_t next_ = 0;
};

// Starts a search of the directory that `pattern` names (the current one
// when it names none: "*.TXT", "C:\SRC\*.PAS", "SUB\*") for the entries
// whose names match its last component (see MatchesWildcard) and whose
// attributes `attr` admits (see MaskAdmits). "." and ".." are reported in
// every directory but a drive's root. Symbolic links are never followed.
//
// The directory is read whole here and closed again, so searches may nest
// to any depth and the directory may change meanwhile. Fills `rec` with
// the first entry; NoMoreFiles when there is none, PathNotFound or
// AccessDenied (with the host's errno) when the directory cannot be read.
Status FindFirst(std::string_view pattern,
                 std::uint8_t attr,
                 SearchRec& rec,
                 FindDetail detail = FindDetail::Full);

// The next entry of the search, or NoMoreFiles.
Status FindNext(SearchRec& rec);

// What a walk of a tree asks of each directory, in one reading of the
// current directory: `matches` as FindFirst(pattern, attr, .., Full) would
// give them (none for an empty pattern), and `subdirs` the subdirectories
// that FindFirst("*.*", faDirectory, .., NamesAndTypes) would report, in
// the host's order. Read each with FindNext; neither has a first entry
// filled in yet. Fails as FindFirst does when the directory cannot be read.
Status FindMatchesAndSubdirs(std::string_view pattern,
                             std::uint8_t attr,
                             SearchRec& matches,
                             SearchRec& subdirs);

}  // namespace dos
