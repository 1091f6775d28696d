#pragma once

// An index file opened for reading: mapped whole, its header and its
// directory table checked once at the open (a damaged file is refused,
// never followed), then read by any number of threads at once. A refresh
// renames a new file over this one: the mapping stays the old file's.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "search/index/index_format.h"

class TIndexStore {
 public:
  enum class TOpened { Ok, Missing, Unreadable, Damaged, Newer };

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

  const void* map_ = nullptr;
  std::uint64_t size_ = 0;
  ino_t ino_ = 0;
  const TIndexHeader* header_ = nullptr;
  const TIndexDirRecord* dirs_ = nullptr;
  std::uint32_t dirCount_ = 0;
  const char* names_ = nullptr;
  std::string root_;
};
