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
  // The file's identity when it was opened: a refresh that finds another
  // file there has been overtaken.
  ino_t Ino() const { return ino_; }

  // 0 is the root.
  const TIndexDirRecord& Dir(std::uint32_t i) const { return dirs_[i]; }
  // The entries of a directory: type byte, name, null, one after another.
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

// Walks the entries of a directory's names, within their bounds.
class TIndexNames {
 public:
  explicit TIndexNames(std::string_view names) : at_(names.data()), end_(at_ + names.size()) {}
  // The next entry; false at the end, or where the names are damaged
  // (Damaged then says so). The name is not followed by a null.
  bool Next(std::string_view& name, unsigned char& type) {
    if (at_ >= end_)
      return false;
    auto first = static_cast<unsigned char>(*at_);
    size_t size = first;
    const char* text = at_ + 1;
    type = DT_REG;
    if (first >= kIndexTyped) {
      if (text >= end_)
        return Damage();
      type = static_cast<unsigned char>(first - kIndexTyped);
      size = static_cast<unsigned char>(*text++);
    }
    if (size == 0 || size > static_cast<size_t>(end_ - text))
      return Damage();
    name = std::string_view(text, size);
    at_ = text + size;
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
  bool damaged_ = false;
};
