/*
 * Turns directory listings into index files on the disk. The main writer takes directories
 * breadth-first from a queue, merges each one's listing with its old record, and puts the names in
 * the file as it goes; the records gather in memory and follow the names. The header goes in last,
 * over a place held for it at the front, since its offsets, counts and checksum are known only
 * then. The side file's writer instead makes its body whole in memory. Both write through the same
 * temporary file class, whose commit puts the result in place and whose destructor removes what
 * was never committed.
 */
#include "search/index/index_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "dos/unique_fd.h"
#include "dos/write_all.h"
#include "search/index/index_format.h"
#include "search/index/index_store.h"

namespace {

constexpr size_t kFlushAt = 1 << 20;

// An empty path is the root and gets no slash, so "" and "a" give "a", then "a" and "b" give
// "a/b". This must be the form of a listing's Path, as WriteIndex looks the result up among them.
std::string Join(std::string_view path, std::string_view name) {
  std::string joined;
  joined.reserve(path.size() + name.size() + 1);
  joined.append(path);
  if (!path.empty())
    joined += '/';
  joined.append(name);
  return joined;
}

// DT_UNKNOWN counts because a file system need not tell types. Such a name still gets no record
// unless a listing or an old record exists for it.
bool IsDirish(unsigned char type, std::string_view name) {
  return (type == DT_DIR || type == DT_UNKNOWN) && name != "." && name != "..";
}

// A directory of the new file, in breadth-first order: from a listing, or
// kept from the old file (or both: a listing of a directory the old file
// has, whose subdirectories it may keep).
struct TItem {
  // Null where the directory is kept from the old file.
  const TIndexListing* fresh = nullptr;
  // Its record's number in the old file, or kIndexNone where that has none.
  std::uint32_t old = kIndexNone;
  std::string path;  // only where a listing may lie below
  // False lets a kept directory pass on its old subdirectories without its names being walked.
  bool mayHoldFresh = false;
  // Where its name's entry starts in the parent's names, as written to the new file; 0 for the
  // root.
  std::uint32_t nameAt = 0;
};

// The new file, beside its place until it is renamed over it.
class TNewFile {
 public:
  // Every early return of the writers ends here: temp_ is empty only if Open failed or Commit has
  // renamed the file.
  ~TNewFile() {
    if (!temp_.empty())
      unlink(temp_.c_str());
  }
  // The temporary lies in the target's own directory, so that the rename stays within one file
  // system. For "d/index" in process 12 the first is "d/.index.12.0.new"; the pid keeps processes
  // apart, the count the files of one process.
  bool Open(const std::string& path, std::string& error) {
    static std::atomic<unsigned> count{0};
    path_ = path;
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = dir + "." + base + "." + std::to_string(getpid()) + "." +
                       std::to_string(count.fetch_add(1)) + ".new";
    // Private: an index lists the names of the owner's files.
    fd_ = dos::UniqueFd(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd_.Valid()) {
      error = std::strerror(errno);
      return false;
    }
    // Set only once the open succeeded: with O_EXCL a failure may mean that the name is another's
    // file, which the destructor must not remove.
    temp_ = temp;
    dir_ = dir.empty() ? "." : dir;
    return true;
  }
  // Only buffers; written_ counts bytes put, not bytes on the disk, so Written gives true file
  // offsets before any flush.
  void Put(const void* data, size_t size) {
    buffer_.append(static_cast<const char*>(data), size);
    written_ += size;
  }
  // `align` may be at most 16, the zeros at hand. With 13 bytes written and an align of 8, five
  // zeros bring it to 16.
  void Pad(size_t align) {
    static const char zeros[16] = {};
    if (written_ % align != 0)
      Put(zeros, align - written_ % align);
  }
  std::uint64_t Written() const { return written_; }
  // Unless `whole` is set, a buffer below kFlushAt is left to grow, so callers can call this after
  // every directory at little cost.
  bool Flush(bool whole, std::string& error) {
    if (buffer_.empty() || (!whole && buffer_.size() < kFlushAt))
      return true;
    if (!dos::WriteAll(fd_.Get(), buffer_, error))
      return false;
    buffer_.clear();
    return true;
  }
  // The header overwrites the bytes the caller put first to hold its place. The sync comes before
  // the rename, or a crash could leave the final name on a file whose contents never reached the
  // disk.
  bool Commit(const void* header, size_t size, std::string& error) {
    if (!Flush(true, error))
      return false;
    if (pwrite(fd_.Get(), header, size, 0) != static_cast<ssize_t>(size) || fsync(fd_.Get()) != 0) {
      error = std::strerror(errno);
      return false;
    }
    fd_.Reset();
    if (rename(temp_.c_str(), path_.c_str()) != 0) {
      error = std::strerror(errno);
      return false;
    }
    // The temporary name is gone, so the destructor has nothing to remove. From here the result is
    // true whatever the directory's sync does, as the new file is already in place.
    temp_.clear();
    // The rename itself reaches the disk.
    dos::UniqueFd dir(open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid())
      fsync(dir.Get());
    return true;
  }

 private:
  std::string path_;
  std::string temp_;
  std::string dir_;
  dos::UniqueFd fd_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

}  // namespace

namespace {

// A file's ending worth leaving out of its name: its last point and what
// follows, of two to eight bytes, after a stem of one or more; "" else.
std::string_view EndingOf(std::string_view name) {
  // "main.cpp" gives ".cpp"; ".profile" has no stem and "a." has only the point, so both give "".
  size_t point = name.rfind('.');
  if (point == std::string_view::npos || point == 0 || name.size() - point < 2 ||
      name.size() - point > kIndexSuffixMost)
    return {};
  return name.substr(point);
}

// The ending must have at most eight bytes, or the copy would run past the key. Unused bytes stay
// zero, and as file names hold no zero byte, different endings have different keys.
std::uint64_t KeyOf(std::string_view ending) {
  std::uint64_t key = 0;
  std::memcpy(&key, ending.data(), ending.size());
  return key;
}

}  // namespace

// Takes names in their plain form, where a stem is still the full name. Only regular files count,
// since only their endings are left out by EncodeIndexNames.
TIndexSuffixes ChooseIndexSuffixes(const std::vector<std::string_view>& listings) {
  std::unordered_map<std::uint64_t, std::uint64_t> seen;
  for (std::string_view plain : listings) {
    TIndexNames walk(plain);
    TIndexEntry entry;
    while (walk.Next(entry)) {
      if (entry.Type != DT_REG)
        continue;
      std::string_view ending = EndingOf(entry.Stem);
      if (!ending.empty())
        ++seen[KeyOf(ending)];
    }
  }
  // The bytes each saves: all of it with the first three, one less with
  // the others (their stems have a byte of length).
  struct Ranked {
    std::uint64_t saved, key;
    size_t size;
    // Equal savings are settled by key, so the order does not hang on that of the hash map.
    bool operator>(const Ranked& other) const {
      return saved != other.saved ? saved > other.saved : key > other.key;
    }
  };
  std::vector<Ranked> ranked;
  for (const auto& [key, count] : seen) {
    size_t size = 0;
    // Finds the ending's length again: its bytes lie from the key's low end up, and the first zero
    // byte ends it.
    while (size < kIndexSuffixMost && ((key >> (8 * size)) & 0xFF) != 0)
      ++size;
    ranked.push_back({count * size, key, size});
  }
  std::sort(ranked.begin(), ranked.end(), std::greater<>());
  TIndexSuffixes suffixes{};
  // One that saves less than a few hundred bytes is not worth its place.
  for (const Ranked& r : ranked) {
    // Sorted by savings, so the first too small ends the search: 64 names in ".cpp" save 256 bytes
    // and pass, 63 save 252 and do not.
    if (suffixes.Count == kIndexSuffixes || r.saved < 256)
      break;
    // The place in the table is what the names' codes refer to; the greatest savers come first and
    // so get the shorter codes.
    size_t i = suffixes.Count++;
    std::memcpy(suffixes.Text[i], &r.key, kIndexSuffixMost);
    suffixes.Size[i] = static_cast<std::uint8_t>(r.size);
  }
  return suffixes;
}

// Appends to `names` without clearing it. An entry with no ending in the table is copied byte for
// byte; the others become a code and their stem.
void EncodeIndexNames(std::string_view plain, const TIndexSuffixes& suffixes, std::string& names) {
  std::uint64_t keys[kIndexSuffixes];
  for (size_t i = 0; i < suffixes.Count; ++i)
    keys[i] = KeyOf(suffixes.Of(i));
  TIndexNames walk(plain);
  const char* from = walk.At();
  TIndexEntry entry;
  while (walk.Next(entry)) {
    const char* to = walk.At();
    std::string_view ending =
        entry.Type == DT_REG && suffixes.Count > 0 ? EndingOf(entry.Stem) : std::string_view();
    size_t found = suffixes.Count;
    if (!ending.empty()) {
      std::uint64_t key = KeyOf(ending);
      // Ends with found equal to suffixes.Count when the ending is not in the table, the same
      // value as for an entry without one.
      for (found = 0; found < suffixes.Count && keys[found] != key; ++found) {
      }
    }
    if (found == suffixes.Count) {
      names.append(from, static_cast<size_t>(to - from));
    } else {
      size_t stem = entry.Stem.size() - ending.size();
      if (found < kIndexNearSuffixes && stem <= kIndexNearStem) {
        // One byte holds both the ending's place and the stem's length, which is at least 1, hence
        // the minus one. Place 1 with a stem of 4 gives kIndexNear + kIndexNearStem + 3.
        names += static_cast<char>(kIndexNear + found * kIndexNearStem + stem - 1);
      } else {
        names += static_cast<char>(kIndexFar + found);
        names += static_cast<char>(stem);
      }
      names.append(entry.Stem.data(), stem);
    }
    from = to;
  }
}

namespace {

// A rewrite keeps the suffixes its names were written with; a build finds
// the commonest of its own.
TIndexSuffixes SuffixesFor(const TIndexStore* old,
                           const std::vector<const TIndexListing*>& listings) {
  // Kept directories' names are copied still encoded, so another table would give them the wrong
  // endings.
  if (old != nullptr)
    return old->Suffixes();
  std::vector<std::string_view> plain;
  plain.reserve(listings.size());
  for (const TIndexListing* listing : listings)
    plain.push_back(listing->Names);
  return ChooseIndexSuffixes(plain);
}

}  // namespace

std::int64_t IndexNowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool IndexRacy(std::int64_t ctimeNs,
               std::int64_t mtimeNs,
               std::int64_t readNs,
               std::int64_t windowNs) {
  // The later of the two times decides. With a window of 2 s and a read at 10 s, a change at 8.5 s
  // is racy and one at 8 s is not; a time after the read is racy too.
  std::int64_t changed = ctimeNs > mtimeNs ? ctimeNs : mtimeNs;
  return changed > readNs - windowNs;
}

bool WriteIndex(const std::string& path,
                const std::string& root,
                std::int64_t builtNs,
                const TIndexStore* old,
                const std::vector<const TIndexListing*>& listings,
                std::string& error,
                const std::atomic<bool>* cancel) {
  // The keys are views of the listings' own paths, which must stay unchanged until the writing
  // ends. Of two listings with one path the last wins.
  std::unordered_map<std::string_view, const TIndexListing*> byPath;
  std::unordered_set<std::string> above;  // directories that hold a listing below them
  byPath.reserve(listings.size());
  for (const TIndexListing* listing : listings) {
    byPath[listing->Path] = listing;
    std::string_view p = listing->Path;
    while (!p.empty()) {
      size_t slash = p.rfind('/');
      p = slash == std::string_view::npos ? std::string_view() : p.substr(0, slash);
      // A directory already there had its own parents put in with it. "a/b/c" puts in "a/b", "a"
      // and ""; "a/b/d" after it stops at "a/b".
      if (!above.insert(std::string(p)).second)
        break;
    }
  }
  TItem top;
  if (auto it = byPath.find(""); it != byPath.end())
    top.fresh = it->second;
  // The root is record 0, here as in the new file, being first in the queue.
  if (old != nullptr)
    top.old = 0;
  if ((top.fresh == nullptr && old == nullptr) || (top.fresh != nullptr && top.fresh->Gone)) {
    error = "the directory could not be read";
    return false;
  }
  // Any path but the root's climbs to "", so a set that is not empty means a listing below the
  // root.
  top.mayHoldFresh = !above.empty();

  const TIndexSuffixes suffixes = SuffixesFor(old, listings);
  std::string encoded;

  TNewFile file;
  if (!file.Open(path, error))
    return false;
  TIndexHeader header{};
  file.Put(&header, sizeof header);
  file.Put(root.data(), root.size());
  file.Pad(8);
  header.NamesOffset = file.Written();

  std::vector<TIndexDirRecord> records;
  std::deque<TItem> queue;
  queue.push_back(std::move(top));
  std::uint64_t entries = 0;
  std::uint64_t names = 0;
  // The number the next queued directory will have; the root took 0.
  auto assigned = static_cast<std::uint32_t>(1);
  while (!queue.empty()) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
      error = "stopped";
      return false;
    }
    TItem item = std::move(queue.front());
    queue.pop_front();
    TIndexDirRecord r{};
    std::string_view text;
    if (item.fresh != nullptr) {
      const TIndexListing& f = *item.fresh;
      r.Dev = f.Dev;
      r.Ino = f.Ino;
      r.MtimeNs = f.MtimeNs;
      r.CtimeNs = f.CtimeNs;
      r.Flags = f.Flags;
      r.EntryCount = f.EntryCount;
      encoded.clear();
      EncodeIndexNames(f.Names, suffixes, encoded);
      text = encoded;
    } else {
      const TIndexDirRecord& o = old->Dir(item.old);
      // Stat times, flags and entry count carry over; the fields that place the record in the file
      // are set anew below.
      r = o;
      text = old->Names(o);
    }
    if (text.size() >= 0xFFFFFFFFu) {
      error = "a directory too large to index";
      return false;
    }
    r.NamesOffset = names;
    r.NamesSize = static_cast<std::uint32_t>(text.size());
    r.NameAt = item.nameAt;
    // The queue is first in, first out, so this directory's children get consecutive numbers from
    // here, and a first number and a count are enough to find them.
    r.FirstChild = assigned;
    entries += r.EntryCount;
    names += text.size();
    file.Put(text.data(), text.size());
    if (!file.Flush(false, error))
      return false;
    std::uint32_t children = 0;
    auto add = [&](TItem child) {
      queue.push_back(std::move(child));
      ++children;
    };
    if (item.fresh == nullptr && !item.mayHoldFresh) {
      // Nothing read afresh below: the old subdirectories as they were.
      const TIndexDirRecord& o = old->Dir(item.old);
      for (std::uint32_t c = 0; c < o.ChildCount; ++c) {
        TItem child;
        child.old = o.FirstChild + c;
        // Still right, because the parent's names are copied unchanged.
        child.nameAt = old->Dir(child.old).NameAt;
        add(std::move(child));
      }
    } else {
      // Old subdirectories are met in step with the names they have.
      std::uint32_t nextOld = 0;
      TIndexNames walk(text, &suffixes);
      std::string_view name;
      unsigned char type = 0;
      const char* at = walk.At();
      while (walk.Next(name, type)) {
        // Taken before `at` moves on, so it is the start of the entry just read, not of the next.
        auto offset = static_cast<std::uint32_t>(at - text.data());
        at = walk.At();
        if (!IsDirish(type, name))
          continue;
        std::string childPath = Join(item.path, name);
        TItem child;
        child.nameAt = offset;
        if (item.old != kIndexNone) {
          const TIndexDirRecord& o = old->Dir(item.old);
          if (item.fresh == nullptr) {
            // Old children lie in the order of their names, so one pass over both finds each child
            // by its offset.
            while (nextOld < o.ChildCount && old->Dir(o.FirstChild + nextOld).NameAt < offset)
              ++nextOld;
            if (nextOld < o.ChildCount && old->Dir(o.FirstChild + nextOld).NameAt == offset)
              child.old = o.FirstChild + nextOld;
          } else {
            // A fresh listing has its names at other offsets, so the old child is looked up by
            // name.
            child.old = old->Child(item.old, name);
          }
        }
        if (auto it = byPath.find(childPath); it != byPath.end()) {
          // Leaving it out drops the whole old subtree with it, as nothing below is queued.
          if (it->second->Gone)
            continue;
          child.fresh = it->second;
        } else if (child.old == kIndexNone) {
          continue;  // never read: no record
        }
        child.mayHoldFresh = above.count(childPath) != 0;
        child.path = std::move(childPath);
        add(std::move(child));
      }
    }
    r.ChildCount = children;
    if (children == 0)
      r.FirstChild = 0;
    // Summed in 64 bits so that it cannot wrap; numbers must stay below kIndexNone, which means no
    // record.
    if (static_cast<std::uint64_t>(assigned) + children >= kIndexNone) {
      error = "too many directories to index";
      return false;
    }
    assigned += children;
    records.push_back(r);
  }
  file.Pad(8);
  header.DirsOffset = file.Written();
  file.Put(records.data(), records.size() * sizeof(TIndexDirRecord));
  std::memcpy(header.Magic, kIndexMagic, sizeof kIndexMagic);
  header.Version = kIndexVersion;
  header.HeaderSize = sizeof header;
  header.FileSize = file.Written();
  header.DirCount = records.size();
  header.EntryCount = entries;
  header.NamesSize = names;
  header.RootSize = root.size();
  header.BuiltNs = builtNs;
  header.Suffixes = suffixes;
  // The checksum is taken with its own field zero, and a reader must do the same. It runs on
  // through header, root and records; the names are not in it.
  header.Check = 0;
  std::uint64_t check = IndexChecksum(&header, sizeof header, 0);
  check = IndexChecksum(root.data(), root.size(), check);
  header.Check = IndexChecksum(records.data(), records.size() * sizeof(TIndexDirRecord), check);
  return file.Commit(&header, sizeof header, error);
}

std::string IndexFreshFile(const std::string& indexFile) {
  return indexFile + ".fresh";
}

// Replaces the side file whole, so `listings` must also hold those from the earlier one that are
// to be kept. Names go in plain, without the index's suffix table.
bool WriteIndexFresh(const std::string& path,
                     const TIndexStore& index,
                     const std::vector<const TIndexListing*>& listings,
                     std::string& error) {
  // Small: made whole in memory, so that one checksum covers it all.
  std::string body;
  for (const TIndexListing* listing : listings) {
    TIndexFreshRecord r{};
    r.Dev = listing->Dev;
    r.Ino = listing->Ino;
    r.MtimeNs = listing->MtimeNs;
    r.CtimeNs = listing->CtimeNs;
    r.Flags = listing->Flags;
    r.EntryCount = listing->EntryCount;
    r.Gone = listing->Gone ? 1 : 0;
    // A directory that is gone keeps only its path, which is enough to tell that its old record no
    // longer holds.
    std::string_view names = listing->Gone ? std::string_view() : listing->Names;
    if (listing->Path.size() >= 0xFFFFFFFFu || names.size() >= 0xFFFFFFFFu) {
      error = "a directory too large to index";
      return false;
    }
    r.PathSize = static_cast<std::uint32_t>(listing->Path.size());
    r.NamesSize = static_cast<std::uint32_t>(names.size());
    body.append(reinterpret_cast<const char*>(&r), sizeof r);
    body.append(listing->Path);
    body.append(names);
    // Zeros bring each record to a multiple of 8: 13 bytes become 16, and 16 stay 16.
    body.resize((body.size() + 7) / 8 * 8, '\0');
  }
  TIndexFreshHeader header{};
  std::memcpy(header.Magic, kIndexFreshMagic, sizeof kIndexFreshMagic);
  header.Version = kIndexFreshVersion;
  header.HeaderSize = sizeof header;
  header.FileSize = sizeof header + body.size();
  // These two tie the side file to one index file; an index written anew is another file, which
  // its listings were not made for.
  header.IndexIno = index.Ino();
  header.IndexCheck = index.Check();
  header.Count = listings.size();
  header.Check = 0;
  header.Check = IndexChecksum(body.data(), body.size(), IndexChecksum(&header, sizeof header, 0));
  TNewFile file;
  if (!file.Open(path, error))
    return false;
  file.Put(&header, sizeof header);
  file.Put(body.data(), body.size());
  return file.Commit(&header, sizeof header, error);
}
