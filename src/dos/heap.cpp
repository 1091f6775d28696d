/*
 * Counts the bytes that the global operator new has handed out and holds them under a limit. Each
 * form of new goes through Allocate, which reserves bytes in g_held before it calls malloc, and
 * each form of delete goes through Release, which takes the block's usable size off again. Limit
 * reads the environment on first use and keeps the answer in g_limit. Code reached from Allocate
 * must not itself use operator new, or it would come back here before the limit is known.
 */
#include "dos/heap.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace dos {

namespace {

// Both are constant-initialised, so allocations made before main (static
// constructors anywhere) are counted too.
std::atomic<std::int64_t> g_held{0};
std::atomic<std::int64_t> g_limit{-1};  // -1: not read from the environment yet

// The first call settles the limit and stores it; a negative value means that this has not
// happened yet. A setting below kMinHeapLimit is passed over for the default: "64K" parses to
// 65536, which is less than 262144.
std::int64_t Limit() {
  std::int64_t limit = g_limit.load(std::memory_order_relaxed);
  if (limit < 0) {
    const char* text = std::getenv("QUARVEL_HEAP");
    std::optional<std::int64_t> set = ParseHeapSize(text != nullptr ? text : "");
    limit = set && *set >= kMinHeapLimit ? *set : DefaultHeapLimit();
    g_limit.store(limit, std::memory_order_relaxed);
  }
  return limit;
}

// Tries until a block is found, the new handler throws, or there is no handler. An alignment of 0
// stands for the ordinary forms of new and leads to malloc.
void* Allocate(std::size_t size, std::size_t alignment, bool nothrow) {
  // A request for zero bytes must still give a distinct, non-null pointer.
  if (size == 0)
    size = 1;
  for (;;) {
    void* block = nullptr;
    // The bytes asked for are taken from the limit before the block is
    // made, so that threads allocating at once cannot pass it together.
    auto wanted = static_cast<std::int64_t>(size);
    std::int64_t held = g_held.load(std::memory_order_relaxed);
    bool fits = false;
    // A failed exchange reloads `held` with the current count, so the limit is tested afresh
    // before each try.
    while ((fits = wanted <= Limit() - held) &&
           !g_held.compare_exchange_weak(held, held + wanted, std::memory_order_relaxed)) {
    }
    if (fits) {
      // aligned_alloc is given a multiple of the alignment: 100 bytes at alignment 64 become 128.
      block = alignment <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
      // Then held is made the block's usable size, as its release counts.
      std::int64_t usable =
          block != nullptr ? static_cast<std::int64_t>(malloc_usable_size(block)) : 0;
      // If 100 bytes were reserved and the block has 104 usable, 4 more are added. If malloc
      // failed, usable is 0 and the whole reservation is given back.
      g_held.fetch_add(usable - wanted, std::memory_order_relaxed);
    }
    if (block != nullptr)
      return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) {
      if (nothrow)
        return nullptr;
      throw std::bad_alloc();
    }
    // The handler is expected to free memory, install another handler or throw; if it returns, the
    // allocation is tried again.
    handler();
  }
}

// The size must be asked before free, since the block may not be touched afterwards. It is the
// same figure that Allocate settled on, so the count returns to where it was.
void Release(void* block) noexcept {
  if (block == nullptr)
    return;
  g_held.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

// "64K" sets the unit to 1024, leaves "64" and gives 65536. A suffix with no digits before it, a
// sign or a space gives nothing.
std::optional<std::int64_t> ParseHeapSize(std::string_view text) {
  if (text.empty())
    return std::nullopt;
  std::int64_t unit = 1;
  switch (text.back()) {
    case 'k':
    case 'K':
      unit = 1ll << 10;
      break;
    case 'm':
    case 'M':
      unit = 1ll << 20;
      break;
    case 'g':
    case 'G':
      unit = 1ll << 30;
      break;
    default:
      break;
  }
  if (unit != 1)
    text.remove_suffix(1);
  // Fifteen digits at most keep the sum below within 64 bits.
  if (text.empty() || text.size() > 15)
    return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // Dividing the maximum by the unit tests for overflow without causing it.
  if (value == 0 || value > (INT64_MAX / unit))
    return std::nullopt;
  return value * unit;
}

std::int64_t DefaultHeapLimit() {
  // Allocates nothing: operator new asks for it.
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0)
    return DefaultHeapLimit(0);
  return DefaultHeapLimit(static_cast<std::int64_t>(pages) * pageSize);
}

std::int64_t HeapLimit() {
  return Limit();
}

void SetHeapLimit(std::int64_t bytes) {
  // A negative limit is stored as 0, because a negative g_limit would make Limit read the
  // environment again.
  g_limit.store(bytes < 0 ? 0 : bytes, std::memory_order_relaxed);
}

std::int64_t HeapHeld() {
  return g_held.load(std::memory_order_relaxed);
}

// The count can exceed the limit, for instance after SetHeapLimit lowers it below what is already
// held; that reads as 0.
std::int64_t MemAvail() {
  std::int64_t avail = Limit() - HeapHeld();
  return avail > 0 ? avail : 0;
}

void SetMemTop(const void*) {}

}  // namespace dos

// The build names this symbol as undefined to every program that links the
// library, so this file, with the replacements below, is always linked in.
extern "C" {
int quarvel_heap_accounting = 1;
}

void* operator new(std::size_t size) {
  return dos::Allocate(size, 0, false);
}
void* operator new[](std::size_t size) {
  return dos::Allocate(size, 0, false);
}
// Even with nothrow set, the new handler may throw, and an exception leaving a noexcept function
// would end the program. Hence the catch, which turns it into null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return dos::Allocate(size, 0, true);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return dos::Allocate(size, static_cast<std::size_t>(align), false);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return dos::Allocate(size, static_cast<std::size_t>(align), false);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return dos::Allocate(size, static_cast<std::size_t>(align), true);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return operator new(size, align, std::nothrow);
}

// The size and alignment that some forms of delete receive are not needed: Release asks malloc for
// the size, and free takes blocks from malloc and aligned_alloc alike.
void operator delete(void* block) noexcept {
  dos::Release(block);
}
void operator delete[](void* block) noexcept {
  dos::Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  dos::Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  dos::Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  dos::Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  dos::Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  dos::Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  dos::Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  dos::Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  dos::Release(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  dos::Release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  dos::Release(block);
}
