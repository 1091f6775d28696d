/*
 * Serves blocks by moving next_ through the newest slab, adding a slab when a request does not
 * fit. Each slab links to the one before, and Release follows those links to free them all. No
 * destructors run for objects placed here.
 */
#include "search/walk/entry_arena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "dos/heap.h"

static_assert(sizeof(char*) <= 16, "a slab's link fits before its first block");

TEntryArena::~TEntryArena() {
  Release();
}

TEntryArena& TEntryArena::operator=(TEntryArena&& other) noexcept {
  if (this != &other) {
    Release();
    newest_ = std::exchange(other.newest_, nullptr);
    next_ = std::exchange(other.next_, nullptr);
    left_ = std::exchange(other.left_, 0);
    bytes_ = std::exchange(other.bytes_, 0);
    lastSlab_ = std::exchange(other.lastSlab_, 0);
  }
  return *this;
}

void TEntryArena::Release() {
  while (newest_ != nullptr) {
    char* before = nullptr;
    std::memcpy(&before, newest_, sizeof before);
    delete[] newest_;
    newest_ = before;
  }
  next_ = nullptr;
  left_ = 0;
  bytes_ = 0;
  lastSlab_ = 0;
}

void* TEntryArena::Allocate(size_t bytes, size_t align) {
  // With align 8, an address 5 past a multiple gives 3; the outer remainder turns 8 into 0 when
  // already aligned.
  size_t pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
  if (next_ == nullptr || pad + bytes > left_) {
    size_t slab = newest_ == nullptr ? kFirstSlab : std::min(kLargestSlab, 2 * lastSlab_);
    // Slabs follow the heap that is left, so that the slabs of several
    // arenas (one per thread) leave little unused when it runs out.
    slab = std::min(slab, std::max<size_t>(kFirstSlab, static_cast<size_t>(dos::MemAvail()) / 16));
    size_t size = std::max(bytes + align, slab);
    // If this throws, no member has changed yet, so earlier blocks and the rest of the current
    // slab stay usable.
    auto* made = new char[kLink + size];
    std::memcpy(made, &newest_, sizeof newest_);
    newest_ = made;
    // The planned size, not that of an oversized request, so one big block does not speed up
    // growth.
    lastSlab_ = slab;
    bytes_ += kLink + size;
    next_ = made + kLink;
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
  // Align 1 needs no padding, so names pack tightly.
  auto* copy = static_cast<char*>(Allocate(text.size()));
  std::memcpy(copy, text.data(), text.size());
  return copy;
}
