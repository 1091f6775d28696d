#pragma once

#include <cstdint>
#include <string_view>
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

// Eight bytes of a name from `from` on as a number that orders as the
// bytes do (a shorter name padded with zeros, so a prefix sorts first).
inline std::uint64_t NamePrefixKey(std::string_view name, size_t from = 0) {
  std::uint64_t key = 0;
  for (size_t i = 0; i < 8 && from + i < name.size(); ++i)
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[from + i])) << (56 - 8 * i);
  return key;
}

// What the final sort moves: integer keys beside the entry, so that the
// comparison visits the entry only when two names agree in their first
// eight bytes and both go on, and never visits a directory.
//   Prefix  the name's first eight bytes (NamePrefixKey);
//   Rest    bit 63: the name is longer than eight bytes; bits 32-58: the
//           minute, the later the smaller; bits 0-31: the directory's rank
//           (RankDirs), filled in once the walk has ended (FillRank).
struct TSortRecord {
  std::uint64_t Prefix;
  std::uint64_t Rest;
  TFileEntry* Entry;
};
TSortRecord MakeSortRecord(TFileEntry* entry);
// Puts the rank of the entry's directory into the record.
void FillRank(TSortRecord& record);

bool RecordBefore(const TSortRecord& a, const TSortRecord& b);
// The same order for records whose ranks were never filled (the heap had
// no room to rank): the directories' texts are compared instead.
bool RecordBeforeByText(const TSortRecord& a, const TSortRecord& b);
