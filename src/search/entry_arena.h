#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// Memory handed out in large slabs and given back all at once: the names,
// directory texts and entries of one search, so that each costs its own
// bytes and no allocator header. One arena per thread; not shared.
class TEntryArena {
 public:
  TEntryArena() = default;
  TEntryArena(TEntryArena&&) = default;
  TEntryArena& operator=(TEntryArena&&) = default;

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

  std::vector<std::unique_ptr<char[]>> slabs_;
  char* next_ = nullptr;
  size_t left_ = 0;
  size_t bytes_ = 0;
  size_t lastSlab_ = 0;
};
