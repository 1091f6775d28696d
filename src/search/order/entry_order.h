#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

class TFileEntry;
struct TEntryDir;

// The order of the list: by name in plain byte order, then newest first to
// the minute, then by directory text. Entries equal in all three stand
// the later met first, as inserting them one by one would leave them; the
// walk meets directories in pre-order, each one's subdirectories in the
// order the host lists them.

// -1, 0 or 1 by name, minute and directory text only (the list's Compare).
int CompareShown(const TFileEntry& a, const TFileEntry& b);

// -1, 0 or 1: the two directories' texts in plain byte order, made only
// below the directory they share.
int CompareDirTexts(const TEntryDir* a, const TEntryDir* b);

// Whether `a` is met before `b` by a pre-order walk: an ancestor before
// what lies below it, siblings by their rank.
bool WalkedBefore(const TEntryDir* a, const TEntryDir* b);

// The whole order, ties included: true when `a` stands before `b`.
bool EntryBefore(const TFileEntry& a, const TFileEntry& b);

// Sets the Rank of every directory of one walk (all of them, the start
// included) so that ranks order them as their texts do, equal texts equal
// ranks. No text is made unless two names of one directory run into each
// other through a backslash inside a name. Throws std::bad_alloc; the
// ranks are then not to be used.
void RankDirs(std::vector<TEntryDir*>& dirs);

// The rank of each of `dirs` by its text, as RankDirs gives it, for
// directories of one walk that need not be all of it nor hold their
// ancestors; pairs of a directory and its rank, by address. Only what the
// walk wrote once is read (never Rank), so it may run while the walk goes
// on. Throws std::bad_alloc.
std::vector<std::pair<const TEntryDir*, std::uint32_t>> RanksByText(
    const std::vector<const TEntryDir*>& dirs);
// The rank of `dir` among `ranks` (from RanksByText), 0 when it is not there.
std::uint32_t RankOf(const std::vector<std::pair<const TEntryDir*, std::uint32_t>>& ranks,
                     const TEntryDir* dir);

// Eight bytes of a name from `from` on as a number that orders as the
// bytes do (a shorter name padded with zeros, so a prefix sorts first).
inline std::uint64_t NamePrefixKey(std::string_view name, size_t from = 0) {
  if (from + 8 <= name.size()) {
    // Eight whole bytes: one load, the first byte made the highest.
    std::uint64_t word;
    std::memcpy(&word, name.data() + from, 8);
    if constexpr (std::endian::native == std::endian::little)
      word = __builtin_bswap64(word);
    return word;
  }
  std::uint64_t key = 0;
  for (size_t i = 0; from + i < name.size(); ++i)
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[from + i])) << (56 - 8 * i);
  return key;
}

// What the ordered list moves, 16 bytes a record: an integer key beside
// the entry, so that the comparison visits the entry only when two names
// agree in their first eight bytes and both go on.
//   Prefix  the name's first eight bytes (NamePrefixKey);
//   Tagged  the entry's address, and in its lowest bit (an entry is
//           aligned to eight) whether the name is longer than eight bytes.
// The minute and the directory, which decide only between equal names,
// are read from the entry.
struct TSortRecord {
  std::uint64_t Prefix;
  std::uintptr_t Tagged;

  TFileEntry* Entry() const { return reinterpret_cast<TFileEntry*>(Tagged & ~kTags); }
  // Whether the name goes on past the bytes in Prefix.
  bool Long() const { return (Tagged & kLong) != 0; }
  void SetLong(bool longer) { Tagged = (Tagged & ~kLong) | (longer ? kLong : 0); }

  static constexpr std::uintptr_t kLong = 1;
  static constexpr std::uintptr_t kTags = 7;
};
TSortRecord MakeSortRecord(TFileEntry* entry);
// RecordBefore for records of one name (by the later minute, then the
// directory: its Rank when `ranked`, else its text, then the later met).
bool SameNameBefore(const TSortRecord& a, const TSortRecord& b, bool ranked);

// The order of EntryBefore, the directories compared by their Rank
// (RankDirs).
bool RecordBefore(const TSortRecord& a, const TSortRecord& b);
// Sorts records by RecordBefore (by RecordBeforeByText unless `ranked`),
// eight bytes of the names at a time: the records are sorted by their
// keys, then each group whose names agree in the bytes so far gets the
// next eight in its Prefix and is sorted by them, so that each name is
// visited once for each eight bytes it shares with another, not once in
// every comparison. `Iterator` is a random-access iterator of records.
template <typename Iterator>
void SortRecords(Iterator begin, Iterator end, bool ranked);

// The same order with the directories' texts compared: the ordered list's,
// which never ranks its directories.
bool RecordBeforeByText(const TSortRecord& a, const TSortRecord& b);

// What SortRecords is made of.
namespace entry_order_detail {
// Puts the name's bytes from `from` on into Prefix, and whether it goes on
// past them into the long-name bit.
void LoadNameKey(TSortRecord& record, size_t from);
// Records ahead whose entries are asked for while one is looked at: the
// entries lie in the order they were found, the records in another, so
// each visit is a miss of the cache unless asked for early.
constexpr size_t kPrefetchAhead = 16;
// Past this many bytes of names alike, the names are compared whole.
constexpr size_t kKeyedBytes = 256;
}  // namespace entry_order_detail

namespace entry_order_detail {

// Whether a's keys come before b's: by Prefix, then the name that ends in
// it before the one that goes on.
inline bool KeysBefore(const TSortRecord& a, const TSortRecord& b) {
  if (a.Prefix != b.Prefix)
    return a.Prefix < b.Prefix;
  return !a.Long() && b.Long();
}

// Sorts records by KeysBefore alone (those with equal keys in any order),
// a byte of Prefix at a time from its highest, `byte` the next to look at
// (7 to 0; -1: Prefix is all alike, the long-name bit is left), in place:
// each pass counts the records of each value and moves them into their
// places, and a part small enough is sorted by insertion. Integers only,
// no entry is looked at.
template <typename Iterator>
void SortByKeys(Iterator begin, Iterator end, int byte) {
  constexpr std::ptrdiff_t kInsertionMost = 32;
  for (;;) {
    std::ptrdiff_t n = end - begin;
    if (n < 2)
      return;
    if (n <= kInsertionMost) {
      for (Iterator i = begin + 1; i != end; ++i) {
        TSortRecord moved = *i;
        Iterator j = i;
        for (; j != begin && KeysBefore(moved, *(j - 1)); --j)
          *j = *(j - 1);
        *j = moved;
      }
      return;
    }
    // The bytes all the records share are passed over at once.
    std::uint64_t differ = 0;
    const std::uint64_t first = begin->Prefix;
    for (Iterator r = begin + 1; r != end; ++r)
      differ |= r->Prefix ^ first;
    if (byte >= 0 && differ != 0)
      byte = std::min(byte, 7 - std::countl_zero(differ) / 8);
    if (byte < 0 || differ == 0) {
      std::partition(begin, end, [](const TSortRecord& r) { return !r.Long(); });
      return;
    }
    const int shift = 8 * byte;
    auto valueOf = [shift](const TSortRecord& r) {
      return static_cast<size_t>((r.Prefix >> shift) & 0xFF);
    };
    std::ptrdiff_t count[256] = {};
    for (Iterator r = begin; r != end; ++r)
      ++count[valueOf(*r)];
    --byte;
    std::ptrdiff_t next[256], stop[256];
    std::ptrdiff_t at = 0;
    for (size_t v = 0; v < 256; ++v) {
      next[v] = at;
      at += count[v];
      stop[v] = at;
    }
    // Each record is swapped into the part of its value until every part
    // holds its own.
    for (size_t v = 0; v < 256; ++v) {
      while (next[v] < stop[v]) {
        TSortRecord moved = begin[next[v]];
        size_t w = valueOf(moved);
        while (w != v) {
          std::swap(moved, begin[next[w]++]);
          w = valueOf(moved);
        }
        begin[next[v]++] = moved;
      }
    }
    // The parts by the next byte; the last by this loop.
    std::ptrdiff_t from = 0;
    size_t last = 255;
    while (count[last] == 0)
      --last;
    for (size_t v = 0; v < last; ++v) {
      SortByKeys(begin + from, begin + from + count[v], byte);
      from += count[v];
    }
    begin += from;
  }
}

}  // namespace entry_order_detail

template <typename Iterator>
void SortRecords(Iterator begin, Iterator end, bool ranked, size_t from) {
  using namespace entry_order_detail;
  if (end - begin < 2)
    return;
  if (from >= kKeyedBytes) {
    std::sort(begin, end, ranked ? RecordBefore : RecordBeforeByText);
    return;
  }
  SortByKeys(begin, end, 7);
  // Each run of records whose keys agree: of names that end here, the same
  // name, sorted by what follows it in the order; of long names, alike so
  // far, sorted by their next bytes, then given back their keys at this
  // depth.
  for (Iterator group = begin; group != end;) {
    Iterator last = group + 1;
    while (last != end && last->Prefix == group->Prefix && last->Long() == group->Long())
      ++last;
    if (last - group > 1 && !group->Long()) {
      std::sort(group, last, [ranked](const TSortRecord& a, const TSortRecord& b) {
        return SameNameBefore(a, b, ranked);
      });
    } else if (last - group > 1) {
      std::uint64_t prefix = group->Prefix;
      for (Iterator r = group; r != last && r - group < static_cast<std::ptrdiff_t>(kPrefetchAhead);
           ++r)
        __builtin_prefetch(r->Entry());
      for (Iterator r = group; r != last; ++r) {
        if (last - r > static_cast<std::ptrdiff_t>(kPrefetchAhead))
          __builtin_prefetch(r[kPrefetchAhead].Entry());
        LoadNameKey(*r, from + 8);
      }
      SortRecords(group, last, ranked, from + 8);
      for (Iterator r = group; r != last; ++r) {
        r->Prefix = prefix;
        r->SetLong(true);
      }
    }
    group = last;
  }
}

template <typename Iterator>
void SortRecords(Iterator begin, Iterator end, bool ranked) {
  SortRecords(begin, end, ranked, 0);
}
