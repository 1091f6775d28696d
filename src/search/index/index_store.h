#pragma once

// An index file opened for reading: mapped whole, its header and its
// directory table checked once at the open (a damaged file is refused,
// never followed), then read by any number of threads at once. A refresh
// renames a new file over this one: the mapping stays the old file's.

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "search/index/index_format.h"
#include "search/index/index_writer.h"

class TIndexStore {
 public:
  enum class TOpened { Ok, Missing, Unreadable, Damaged, Older, Newer };

  ~TIndexStore();
  TIndexStore(const TIndexStore&) = delete;
  TIndexStore& operator=(const TIndexStore&) = delete;

  // The index at `path`; null with `opened` saying why not, and `why` in a
  // few words (the host's for an unreadable one).
  static std::shared_ptr<const TIndexStore> Open(const std::string& path,
                                                 TOpened& opened,
                                                 std::string& why);

  // The indexed directory's host path.
  const std::string& Root() const { return root_; }
  std::uint32_t DirCount() const { return dirCount_; }
  std::uint64_t EntryCount() const { return header_->EntryCount; }
  std::uint64_t FileSize() const { return size_; }
  // The end of the mapped file: what lies before it may be read.
  const char* End() const { return static_cast<const char*>(map_) + size_; }
  std::int64_t BuiltNs() const { return header_->BuiltNs; }
  const TIndexSuffixes& Suffixes() const { return header_->Suffixes; }
  // The file's identity when it was opened: a refresh that finds another
  // file there has been overtaken.
  ino_t Ino() const { return ino_; }
  // The checksum of its header, which a side file names.
  std::uint64_t Check() const { return header_->Check; }

  // What its side file held when it was opened (index_format.h): the
  // listings read afresh since it was written, which stand in for its own
  // records. None where the side file is missing, damaged, or goes with
  // another index file; a search then reads those directories afresh.
  bool HasFresh() const { return !fresh_.empty(); }
  // The listing that stands in for the directory `record`, or null.
  const TIndexListing* FreshOf(std::uint32_t record) const {
    if (fresh_.empty())
      return nullptr;
    auto it = freshByRecord_.find(record);
    return it != freshByRecord_.end() ? it->second : nullptr;
  }
  // The listing of the directory at `path` below the root, or null.
  const TIndexListing* FreshAt(std::string_view path) const;
  std::vector<const TIndexListing*> Fresh() const;

  // 0 is the root.
  const TIndexDirRecord& Dir(std::uint32_t i) const { return dirs_[i]; }
  // The entries of a directory (TIndexNames walks them, with Suffixes).
  std::string_view Names(const TIndexDirRecord& dir) const {
    return {names_ + dir.NamesOffset, dir.NamesSize};
  }
  // The name of a directory other than the root, as its parent lists it.
  std::string_view NameOf(std::uint32_t parent, const TIndexDirRecord& dir) const;
  // The child of `dir` named `name`, or kIndexNone.
  std::uint32_t Child(std::uint32_t dir, std::string_view name) const;
  // The directory at the host path `rel` below the root ("a/b"; "" for the
  // root itself), or kIndexNone.
  std::uint32_t Find(std::string_view rel) const;

 private:
  TIndexStore() = default;
  void ReadFresh(const std::string& path);

  const void* map_ = nullptr;
  std::uint64_t size_ = 0;
  ino_t ino_ = 0;
  const TIndexHeader* header_ = nullptr;
  const TIndexDirRecord* dirs_ = nullptr;
  std::uint32_t dirCount_ = 0;
  const char* names_ = nullptr;
  std::string root_;
  std::deque<TIndexListing> fresh_;
  std::unordered_map<std::uint32_t, const TIndexListing*> freshByRecord_;
  std::unordered_map<std::string_view, const TIndexListing*> freshByPath_;
};
