#pragma once

// The index file, as it lies on the disk and in memory once mapped: one
// immutable file per indexed directory, written whole beside the old one
// and renamed over it, so that a reader sees the old file or the new one
// and never a part of either.
//   header      what follows, its sizes, and a checksum of the header, the
//               root and the directory table;
//   root        the indexed directory's host path (absolute, resolved);
//   directories one record each, breadth first from the root: the
//               children of a directory are consecutive and in the order
//               its listing gave them, so a replay finds them in step
//               with the names;
//   names       each directory's entries in listing order, "." and ".."
//               included: a regular file of up to 239 bytes as one byte,
//               its length, then the name; any other entry as 0xF0 plus
//               its type (DT_), a byte of its length, then the name. No
//               null ends a name: most names are files, and so cost one
//               byte beside their own.
// Integers are the host's own (the file never leaves the machine).

#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr char kIndexMagic[8] = {'Q', 'V', 'I', 'N', 'D', 'E', 'X', '\n'};
constexpr std::uint32_t kIndexVersion = 1;
// A directory not checked against the disk but always read afresh: it
// changed too close to when it was read for its change times to tell a
// later change.
constexpr std::uint32_t kIndexRacy = 1;
// Some entries have no type from the listing: the replay needs the
// directory open for their stats.
constexpr std::uint32_t kIndexUntyped = 2;
constexpr std::uint32_t kIndexNone = 0xFFFFFFFFu;

struct TIndexHeader {
  char Magic[8];
  std::uint32_t Version;
  std::uint32_t HeaderSize;
  std::uint64_t FileSize;
  std::uint64_t DirCount;
  std::uint64_t EntryCount;
  std::uint64_t DirsOffset;
  std::uint64_t NamesOffset;
  std::uint64_t NamesSize;
  std::uint64_t RootSize;
  std::int64_t BuiltNs;  // when the build began, ns since the epoch
  std::uint64_t Check;   // of the header (this 0), the root and the directory table
};

struct TIndexDirRecord {
  std::uint64_t Dev;
  std::uint64_t Ino;
  std::int64_t MtimeNs;
  std::int64_t CtimeNs;
  std::uint64_t NamesOffset;  // its entries, in the names
  std::uint32_t NamesSize;
  std::uint32_t EntryCount;
  std::uint32_t FirstChild;  // directory records
  std::uint32_t ChildCount;
  std::uint32_t NameAt;  // its entry, an offset into its parent's names
  std::uint32_t Flags;
};

static_assert(sizeof(TIndexHeader) == 88);
static_assert(sizeof(TIndexDirRecord) == 64);

// The byte that starts an entry of another type than a regular file, or
// a longer name, plus its DT_ type; then a byte of length.
constexpr unsigned char kIndexTyped = 0xF0;
constexpr size_t kIndexShortName = kIndexTyped - 1;

// Appends an entry to a directory's names; false for a name of more than
// 255 bytes (which no host of ours gives), which cannot be kept: its
// directory then gets no record.
inline bool AppendIndexName(std::string& names, std::string_view name, unsigned char type) {
  if (name.empty() || name.size() > 255)
    return false;
  if (type == DT_REG && name.size() <= kIndexShortName) {
    names += static_cast<char>(name.size());
  } else {
    names += static_cast<char>(kIndexTyped + (type & 0x0F));
    names += static_cast<char>(name.size());
  }
  names.append(name);
  return true;
}

// A 64-bit hash of bytes, fast enough to check a directory table at each
// open (FNV-1a widened to eight bytes a step).
std::uint64_t IndexChecksum(const void* data, std::uint64_t size, std::uint64_t seed);
