#pragma once

#include <cstdint>
#include <string_view>

class TFileEntry;
struct TEntryDir;

// The order of the list: by name in plain byte order, then newest first to
// the minute, then by directory text. Entries equal in all three stand
// the later met first, as inserting them one by one would leave them; the
// walk meets directories in pre-order, each one's subdirectories in the
// order the host lists them.

// -1, 0 or 1 by name, minute and directory text only (the list's Compare).
int CompareShown(const TFileEntry& a, const TFileEntry& b);

// Whether `a` is met before `b` by a pre-order walk: an ancestor before
// what lies below it, siblings by their rank.
bool WalkedBefore(const TEntryDir* a, const TEntryDir* b);

// The whole order, ties included: true when `a` stands before `b`.
bool EntryBefore(const TFileEntry& a, const TFileEntry& b);

// Eight bytes of a name from `from` on as a number that orders as the
// bytes do (a shorter name padded with zeros, so a prefix sorts first).
inline std::uint64_t NamePrefixKey(std::string_view name, size_t from = 0) {
  std::uint64_t key = 0;
  for (size_t i = 0; i < 8 && from + i < name.size(); ++i)
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[from + i])) << (56 - 8 * i);
  return key;
}

// What the final sort moves: the name's first sixteen bytes beside the
// entry, so that most comparisons need not visit the entry.
struct TSortRecord {
  std::uint64_t Prefix;
  std::uint64_t Prefix2;
  TFileEntry* Entry;
};
inline TSortRecord MakeSortRecord(TFileEntry* entry, std::string_view name) {
  return {NamePrefixKey(name), NamePrefixKey(name, 8), entry};
}

bool RecordBefore(const TSortRecord& a, const TSortRecord& b);
