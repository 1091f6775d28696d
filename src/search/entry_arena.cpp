#include "search/entry_arena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dos/heap.h"
#include "tv/core/block_array.h"

void* TEntryArena::Allocate(size_t bytes, size_t align) {
  size_t pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
  if (next_ == nullptr || pad + bytes > left_) {
    size_t slab = slabs_.empty() ? kFirstSlab : std::min(kLargestSlab, 2 * lastSlab_);
    // Slabs follow the heap that is left, so that the slabs of several
    // arenas (one per thread) leave little unused when it runs out.
    slab = std::min(slab, std::max<size_t>(kFirstSlab, static_cast<size_t>(dos::MemAvail()) / 16));
    size_t size = std::max(bytes + align, slab);
    lastSlab_ = slab;
    // Room for the slab's pointer first, so that a full heap loses nothing.
    tv::RoomForOneMore(slabs_);
    slabs_.emplace_back(new char[size]);
    bytes_ += size;
    next_ = slabs_.back().get();
    left_ = size;
    pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
  }
  char* block = next_ + pad;
  next_ = block + bytes;
  left_ -= pad + bytes;
  return block;
}

const char* TEntryArena::Copy(std::string_view text) {
  if (text.empty())
    return "";
  auto* copy = static_cast<char*>(Allocate(text.size()));
  std::memcpy(copy, text.data(), text.size());
  return copy;
}
