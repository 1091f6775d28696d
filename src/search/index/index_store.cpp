/*
 * Maps an index file read-only, checks it, and answers path lookups straight from the mapped
 * bytes. Open goes from the cheap tests (owner, size, magic, version) to the checksum and the
 * records, and only then lets ReadFresh add the newer listings kept beside the index. Find walks
 * down from record 0 through Child, which decodes names with NameOf. The names and records given
 * out point into the mapping, and the fresh listings belong to the store, so both last only as
 * long as the store does.
 */
#include "search/index/index_store.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/unique_fd.h"

// Takes eight bytes a step and the rest singly: 20 bytes make two words and four single bytes. A
// result can be passed as the next call's seed, which chains separate blocks into one sum; the
// order of the blocks then matters.
std::uint64_t IndexChecksum(const void* data, std::uint64_t size, std::uint64_t seed) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint64_t hash = seed ^ 0xcbf29ce484222325ull;
  std::uint64_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    hash = (hash ^ word) * 0x100000001b3ull;
    // Multiplying carries changes only towards the high bits; the shift brings them back down.
    hash ^= hash >> 29;
  }
  for (; i < size; ++i)
    hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

// Open hands the mapping to the store at once, so each later refusal there also unmaps it here.
TIndexStore::~TIndexStore() {
  if (map_ != nullptr)
    munmap(const_cast<void*>(map_), size_);
}

std::shared_ptr<const TIndexStore> TIndexStore::Open(const std::string& path,
                                                     TOpened& opened,
                                                     std::string& why) {
  dos::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) {
    opened = errno == ENOENT ? TOpened::Missing : TOpened::Unreadable;
    why = std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    opened = TOpened::Unreadable;
    why = "not a regular file";
    return nullptr;
  }
  // An index decides which names a search sees: only the user's own, and
  // one no one else may write, is followed.
  if (st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    opened = TOpened::Unreadable;
    why = "not the user's own, or writable by others";
    return nullptr;
  }
  // The answer for every bare return below; the cases with a better reason set their own.
  opened = TOpened::Damaged;
  why = "damaged";
  auto size = static_cast<std::uint64_t>(st.st_size);
  if (size < sizeof(TIndexHeader))
    return nullptr;
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.Get(), 0);
  if (map == MAP_FAILED) {
    opened = TOpened::Unreadable;
    why = std::strerror(errno);
    return nullptr;
  }
  std::shared_ptr<TIndexStore> store(new TIndexStore);
  store->map_ = map;
  store->size_ = size;
  store->ino_ = st.st_ino;
  const auto* base = static_cast<const char*>(map);
  const auto* h = reinterpret_cast<const TIndexHeader*>(base);
  store->header_ = h;
  if (std::memcmp(h->Magic, kIndexMagic, sizeof kIndexMagic) != 0)
    return nullptr;
  // Versions are told apart before any size is compared, so an index of another version gets its
  // own message instead of "damaged".
  if (h->Version > kIndexVersion) {
    opened = TOpened::Newer;
    why = "made by a newer version of Quarvel";
    return nullptr;
  }
  if (h->Version < kIndexVersion) {
    opened = TOpened::Older;
    why = "made by an older version of Quarvel; quarvel --index makes it again";
    return nullptr;
  }
  if (h->Version != kIndexVersion || h->HeaderSize != sizeof(TIndexHeader) || h->FileSize != size)
    return nullptr;
  // Each part within the file, in order, none overlapping.
  std::uint64_t rootEnd = sizeof(TIndexHeader) + h->RootSize;
  // A count below kIndexNone fits the 32-bit record numbers and keeps kIndexNone free to mean "no
  // record".
  if (h->RootSize > 4096 || rootEnd > size || h->DirCount == 0 || h->DirCount >= kIndexNone)
    return nullptr;
  // NamesSize is compared with the file first, so that the subtraction cannot wrap.
  if (h->NamesOffset < rootEnd || h->NamesSize > size || h->NamesOffset > size - h->NamesSize)
    return nullptr;
  if (h->DirsOffset % alignof(TIndexDirRecord) != 0 ||
      h->DirsOffset < h->NamesOffset + h->NamesSize ||
      h->DirCount > (size - h->DirsOffset) / sizeof(TIndexDirRecord))
    return nullptr;
  // Each suffix a file's ending that a listing could give.
  const TIndexSuffixes& suffixes = h->Suffixes;
  if (suffixes.Count > kIndexSuffixes)
    return nullptr;
  for (std::uint32_t i = 0; i < suffixes.Count; ++i) {
    std::string_view suffix = suffixes.Of(i);
    // The length is tested before the bytes are searched, since a longer one would run past the
    // suffix's eight-byte slot.
    if (suffix.empty() || suffix.size() > kIndexSuffixMost ||
        suffix.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
      return nullptr;
  }
  // The sum was made with Check at 0, and the mapping is read-only, so a copy is cleared instead.
  // The names are not summed; TIndexNames reports lengths that do not fit when it walks them.
  TIndexHeader copy = *h;
  copy.Check = 0;
  std::uint64_t check = IndexChecksum(&copy, sizeof copy, 0);
  check = IndexChecksum(base + sizeof(TIndexHeader), h->RootSize, check);
  check = IndexChecksum(base + h->DirsOffset, h->DirCount * sizeof(TIndexDirRecord), check);
  if (check != h->Check)
    return nullptr;
  store->root_.assign(base + sizeof(TIndexHeader), h->RootSize);
  store->dirs_ = reinterpret_cast<const TIndexDirRecord*>(base + h->DirsOffset);
  store->dirCount_ = static_cast<std::uint32_t>(h->DirCount);
  store->names_ = base + h->NamesOffset;
  // Every record within bounds, so that no reader needs to look again:
  // names inside the names and ended by a null, children after their
  // parent (no directory is its own ancestor), a name inside the
  // parent's names.
  for (std::uint32_t i = 0; i < store->dirCount_; ++i) {
    const TIndexDirRecord& d = store->dirs_[i];
    if (d.NamesOffset > h->NamesSize || d.NamesSize > h->NamesSize - d.NamesOffset)
      return nullptr;
    // With 10 records, a FirstChild of 8 allows at most 2 children. Testing FirstChild first keeps
    // the subtraction from wrapping.
    if (d.ChildCount > 0 && (d.FirstChild <= i || d.FirstChild > store->dirCount_ ||
                             d.ChildCount > store->dirCount_ - d.FirstChild))
      return nullptr;
    for (std::uint32_t c = 0; c < d.ChildCount; ++c) {
      const TIndexDirRecord& child = store->dirs_[d.FirstChild + c];
      // NameOf cuts the parent's names at this offset, which must therefore lie inside them.
      if (child.NameAt >= d.NamesSize)
        return nullptr;
    }
  }
  opened = TOpened::Ok;
  why.clear();
  // Comes last because it needs the inode, the header's checksum and a working Find. It reports no
  // failure: the index then simply opens without fresh listings.
  store->ReadFresh(IndexFreshFile(path));
  return store;
}

// All or nothing: the listings gather in a local deque and reach the store only once the whole
// file has been read and checked.
void TIndexStore::ReadFresh(const std::string& path) {
  // Followed only as the index is: the user's own, written by no one else.
  dos::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat st {};
  if (!fd.Valid() || fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
      static_cast<std::uint64_t>(st.st_size) < sizeof(TIndexFreshHeader) ||
      st.st_size > (std::int64_t{1} << 30))
    return;
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  // A read may give fewer bytes than asked, so it goes on from where it stopped; a file that ends
  // early is dropped.
  while (got < bytes.size()) {
    ssize_t n = pread(fd.Get(), bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    got += static_cast<size_t>(n);
  }
  TIndexFreshHeader h{};
  std::memcpy(&h, bytes.data(), sizeof h);
  // The inode and checksum tie these listings to this very index; those made for an index since
  // replaced are ignored.
  if (std::memcmp(h.Magic, kIndexFreshMagic, sizeof h.Magic) != 0 ||
      h.Version != kIndexFreshVersion || h.HeaderSize != sizeof h || h.FileSize != bytes.size() ||
      h.IndexIno != ino_ || h.IndexCheck != header_->Check)
    return;
  std::uint64_t check = h.Check;
  h.Check = 0;
  if (IndexChecksum(bytes.data() + sizeof h, bytes.size() - sizeof h,
                    IndexChecksum(&h, sizeof h, 0)) != check)
    return;
  std::deque<TIndexListing> fresh;
  size_t at = sizeof h;
  for (std::uint64_t i = 0; i < h.Count; ++i) {
    TIndexFreshRecord r{};
    if (bytes.size() - at < sizeof r)
      return;
    std::memcpy(&r, bytes.data() + at, sizeof r);
    at += sizeof r;
    // PathSize is tested first, so that the second subtraction cannot wrap.
    if (r.PathSize > bytes.size() - at || r.NamesSize > bytes.size() - at - r.PathSize)
      return;
    TIndexListing& listing = fresh.emplace_back();
    listing.Dev = r.Dev;
    listing.Ino = r.Ino;
    listing.MtimeNs = r.MtimeNs;
    listing.CtimeNs = r.CtimeNs;
    listing.Flags = r.Flags;
    listing.EntryCount = r.EntryCount;
    listing.Gone = r.Gone != 0;
    listing.Path.assign(bytes.data() + at, r.PathSize);
    listing.Names.assign(bytes.data() + at + r.PathSize, r.NamesSize);
    // A path of 3 bytes and names of 10 make 13, padded to 16. The last record needs its padding
    // too, or the whole file is refused.
    at += (r.PathSize + r.NamesSize + 7) / 8 * 8;
    if (at > bytes.size())
      return;
  }
  // Moved before the maps are filled, so that their pointers lead to the store's own listings. If
  // a path comes twice, the later listing wins.
  fresh_ = std::move(fresh);
  for (const TIndexListing& listing : fresh_) {
    freshByPath_[listing.Path] = &listing;
    // A directory the index has no record of is found by its path alone.
    if (std::uint32_t record = Find(listing.Path); record != kIndexNone)
      freshByRecord_[record] = &listing;
  }
}

// Null when the path was not read afresh. A listing marked Gone is returned like the others, so
// the caller has to look at that flag.
const TIndexListing* TIndexStore::FreshAt(std::string_view path) const {
  if (fresh_.empty())
    return nullptr;
  auto it = freshByPath_.find(path);
  return it != freshByPath_.end() ? it->second : nullptr;
}

std::vector<const TIndexListing*> TIndexStore::Fresh() const {
  std::vector<const TIndexListing*> all;
  for (const TIndexListing& listing : fresh_)
    all.push_back(&listing);
  return all;
}

// Gives the stem only, which is the whole name for a directory, as its entry carries no suffix.
// Damaged names give an empty view, which matches no name Find looks for.
std::string_view TIndexStore::NameOf(std::uint32_t parent, const TIndexDirRecord& dir) const {
  const TIndexDirRecord& p = dirs_[parent];
  TIndexNames names(Names(p).substr(dir.NameAt), &Suffixes());
  std::string_view name;
  unsigned char type = 0;
  return names.Next(name, type) ? name : std::string_view();
}

// Goes through the children one by one, decoding each name, so the cost grows with their number.
std::uint32_t TIndexStore::Child(std::uint32_t dir, std::string_view name) const {
  const TIndexDirRecord& d = dirs_[dir];
  for (std::uint32_t c = d.FirstChild; c < d.FirstChild + d.ChildCount; ++c)
    if (NameOf(dir, dirs_[c]) == name)
      return c;
  return kIndexNone;
}

// An empty path gives the root, record 0. Empty parts are skipped, so "a//b/" finds the same
// record as "a/b". The loop stops at the first missing part, before kIndexNone could be used as a
// record number.
std::uint32_t TIndexStore::Find(std::string_view rel) const {
  std::uint32_t at = 0;
  while (!rel.empty() && at != kIndexNone) {
    size_t slash = rel.find('/');
    std::string_view name = rel.substr(0, slash);
    rel = slash == std::string_view::npos ? std::string_view() : rel.substr(slash + 1);
    if (!name.empty())
      at = Child(at, name);
  }
  return at;
}
