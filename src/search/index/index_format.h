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
//               included, each begun by a byte b (no null ends a name:
//               most names are files, and so cost one byte beside their
//               own, less their ending where it is a common one):
//                 1 to 0x7F     a regular file whose name is b bytes long;
//                 0x80 to 0xDF  a regular file whose name ends in one of
//                               the first three suffixes of the header,
//                               (b - 0x80) / 32, the stem before it
//                               (b - 0x80) % 32 + 1 bytes long;
//                 0xE0 to 0xEF  one whose name ends in the suffix b - 0xE0,
//                               a byte of the stem's length;
//                 0xF0 to 0xFF  any entry, of the type (DT_) b - 0xF0, a
//                               byte of its name's length;
//               then the name (or its stem). The suffixes are the build's
//               most common file endings (".TXT"), at most 16 of at most 8
//               bytes; a listing read from the disk has none.
// Integers are the host's own (the file never leaves the machine).

#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr char kIndexMagic[8] = {'Q', 'V', 'I', 'N', 'D', 'E', 'X', '\n'};
constexpr std::uint32_t kIndexVersion = 2;
// A directory not checked against the disk but always read afresh: it
// changed too close to when it was read for its change times to tell a
// later change.
constexpr std::uint32_t kIndexRacy = 1;
// Some entries have no type from the listing: the replay needs the
// directory open for their stats.
constexpr std::uint32_t kIndexUntyped = 2;
constexpr std::uint32_t kIndexNone = 0xFFFFFFFFu;

constexpr size_t kIndexSuffixes = 16;
constexpr size_t kIndexSuffixMost = 8;
// Those whose stem's length fits the byte that begins the entry.
constexpr size_t kIndexNearSuffixes = 3;
constexpr size_t kIndexNearStem = 32;

// The common endings of file names, which the names leave out.
struct TIndexSuffixes {
  std::uint32_t Count;
  std::uint8_t Size[kIndexSuffixes];
  char Text[kIndexSuffixes][kIndexSuffixMost];  // each padded with nulls
  std::string_view Of(size_t i) const { return {Text[i], Size[i]}; }
};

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
  TIndexSuffixes Suffixes;
  std::uint32_t Unused;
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

static_assert(sizeof(TIndexHeader) == 240);
static_assert(sizeof(TIndexDirRecord) == 64);

// The bytes that begin an entry (above).
constexpr unsigned char kIndexPlainMost = 0x7F;
constexpr unsigned char kIndexNear = 0x80;
constexpr unsigned char kIndexFar = 0xE0;
constexpr unsigned char kIndexTyped = 0xF0;

// Appends an entry to a directory's names as a listing read from the disk
// has it (no suffix); false for a name of more than 255 bytes (which no
// host of ours gives), which cannot be kept: its directory then gets no
// record.
inline bool AppendIndexName(std::string& names, std::string_view name, unsigned char type) {
  if (name.empty() || name.size() > 255)
    return false;
  if (type == DT_REG && name.size() <= kIndexPlainMost) {
    names += static_cast<char>(name.size());
  } else {
    names += static_cast<char>(kIndexTyped + (type & 0x0F));
    names += static_cast<char>(name.size());
  }
  names.append(name);
  return true;
}

// One stored entry: its name is the stem and the suffix together.
struct TIndexEntry {
  std::string_view Stem;
  std::string_view Suffix;
  unsigned char Type = DT_UNKNOWN;
  size_t Size() const { return Stem.size() + Suffix.size(); }
};

// Walks the entries of a directory's names, within their bounds; a suffix
// is one of `suffixes` (none when null).
class TIndexNames {
 public:
  explicit TIndexNames(std::string_view names, const TIndexSuffixes* suffixes = nullptr)
      : at_(names.data()), end_(at_ + names.size()), suffixes_(suffixes) {}
  // The next entry; false at the end, or where the names are damaged
  // (Damaged then says so).
  bool Next(TIndexEntry& entry) {
    if (at_ >= end_)
      return false;
    auto first = static_cast<unsigned char>(*at_);
    size_t size = first;
    const char* text = at_ + 1;
    entry.Type = DT_REG;
    entry.Suffix = {};
    if (first >= kIndexNear) {
      size_t suffix = 0;
      if (first < kIndexFar) {
        suffix = (first - kIndexNear) / kIndexNearStem;
        size = (first - kIndexNear) % kIndexNearStem + 1;
      } else {
        if (text >= end_)
          return Damage();
        if (first >= kIndexTyped)
          entry.Type = static_cast<unsigned char>(first - kIndexTyped);
        else
          suffix = first - kIndexFar;
        size = static_cast<unsigned char>(*text++);
      }
      if (first < kIndexTyped) {
        if (suffixes_ == nullptr || suffix >= suffixes_->Count)
          return Damage();
        entry.Suffix = suffixes_->Of(suffix);
      }
    }
    if (size == 0 || size > static_cast<size_t>(end_ - text))
      return Damage();
    entry.Stem = std::string_view(text, size);
    at_ = text + size;
    return true;
  }
  // The same for a caller that needs only whole names (a directory's are):
  // a name with a suffix comes as its stem alone.
  bool Next(std::string_view& name, unsigned char& type) {
    TIndexEntry entry;
    if (!Next(entry))
      return false;
    name = entry.Stem;
    type = entry.Type;
    return true;
  }
  // Where the next entry begins.
  const char* At() const { return at_; }
  bool Damaged() const { return damaged_; }

 private:
  bool Damage() {
    damaged_ = true;
    at_ = end_;
    return false;
  }
  const char* at_;
  const char* end_;
  const TIndexSuffixes* suffixes_;
  bool damaged_ = false;
};

// The suffixes worth keeping out of the names `listings` hold (plain, as
// AppendIndexName makes them), the most bytes saved first.
TIndexSuffixes ChooseIndexSuffixes(const std::vector<std::string_view>& listings);
// Appends the plain names `plain` to `names` with the suffixes of
// `suffixes` left out where they end a file's name.
void EncodeIndexNames(std::string_view plain, const TIndexSuffixes& suffixes, std::string& names);

// The listings a search read afresh since the index was written, in a
// small file beside it ("index-HASH.qvi.fresh"), so that a search that
// read a few directories afresh writes those, not the whole index again:
//   header    its size, the index file it goes with (that file's inode and
//             the checksum of its header: a file written since, by a
//             refresh or a rewrite, has another), and a checksum of all;
//   listings  one record each, then its path below the root and its
//             names (as a listing has them: no suffix), padded to 8.
// It is replaced whole as the index is (written beside, renamed over);
// the next full refresh, or a rewrite once it grows large, takes its
// listings into the index and removes it.
constexpr char kIndexFreshMagic[8] = {'Q', 'V', 'F', 'R', 'E', 'S', 'H', '\n'};
constexpr std::uint32_t kIndexFreshVersion = 1;

struct TIndexFreshHeader {
  char Magic[8];
  std::uint32_t Version;
  std::uint32_t HeaderSize;
  std::uint64_t FileSize;
  std::uint64_t IndexIno;
  std::uint64_t IndexCheck;
  std::uint64_t Count;
  std::uint64_t Check;  // of the header (this 0) and all that follows
};

struct TIndexFreshRecord {
  std::uint64_t Dev;
  std::uint64_t Ino;
  std::int64_t MtimeNs;
  std::int64_t CtimeNs;
  std::uint32_t Flags;
  std::uint32_t EntryCount;
  std::uint32_t PathSize;
  std::uint32_t NamesSize;
  std::uint32_t Gone;
  std::uint32_t Unused;
};

static_assert(sizeof(TIndexFreshHeader) == 56);
static_assert(sizeof(TIndexFreshRecord) == 56);

// A 64-bit hash of bytes, fast enough to check a directory table at each
// open (FNV-1a widened to eight bytes a step).
std::uint64_t IndexChecksum(const void* data, std::uint64_t size, std::uint64_t seed);
