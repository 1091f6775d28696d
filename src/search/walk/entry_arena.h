#pragma once

#include <cstddef>
#include <string_view>

// Memory handed out in large slabs and given back all at once: the walk's
// directories and their names, and the names, directory texts and entries
// of one search, so that each costs its own bytes and no allocator header.
// One arena per thread; not shared.
class TEntryArena {
 public:
  TEntryArena() = default;
  ~TEntryArena();
  TEntryArena(TEntryArena&& other) noexcept { *this = std::move(other); }
  TEntryArena& operator=(TEntryArena&& other) noexcept;
  TEntryArena(const TEntryArena&) = delete;
  TEntryArena& operator=(const TEntryArena&) = delete;

  // `bytes` aligned to `align` (a power of two, at most 16); throws
  // std::bad_alloc when the heap has no room for another slab.
  void* Allocate(size_t bytes, size_t align = 1);
  // A copy of `text`; its bytes follow one another, with no terminator.
  const char* Copy(std::string_view text);

  // The heap the arena holds.
  size_t Bytes() const { return bytes_; }

 private:
  // Slabs grow from the first to the largest size, so that a small search
  // takes little.
  static constexpr size_t kFirstSlab = 4 * 1024;
  static constexpr size_t kLargestSlab = 64 * 1024;
  // Each slab begins with a pointer to the slab made before it, so that a
  // new slab needs no room anywhere else and a full heap loses nothing.
  static constexpr size_t kLink = 16;

  void Release();

  char* newest_ = nullptr;
  char* next_ = nullptr;
  size_t left_ = 0;
  size_t bytes_ = 0;
  size_t lastSlab_ = 0;
};
