#include "dos/heap.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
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

// What an allocation was made as: AddressSanitizer tells a block made by
// new[] and given back by delete (and the like) from a fault-free one only
// when the blocks come from its own operator new.
enum class Form { One, Array };

#if defined(__SANITIZE_ADDRESS__)
#define QUARVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARVEL_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef QUARVEL_ADDRESS_SANITIZER
// The sanitizer's own operator new and delete, which the replacements
// below hide: the blocks are made and given back through them, so that the
// sanitizer keeps checking that each block goes back as it was made (its
// alloc-dealloc and new-delete-type mismatch checks). Found where the
// sanitizer's runtime is a library of its own (as GCC links it); where it
// is linked into the program, they are not found and the blocks come from
// malloc, unchecked for that.
struct SanitizerHeap {
  using New = void* (*)(std::size_t, const std::nothrow_t&) noexcept;
  using NewAligned = void* (*)(std::size_t, std::align_val_t, const std::nothrow_t&) noexcept;
  using Delete = void (*)(void*) noexcept;
  using DeleteSized = void (*)(void*, std::size_t) noexcept;
  using DeleteAligned = void (*)(void*, std::align_val_t) noexcept;
  using DeleteSizedAligned = void (*)(void*, std::size_t, std::align_val_t) noexcept;

  // Only the sanitizer's own: where its runtime is linked into the
  // program, the next operator new is the C++ library's, which would call
  // the replacement below again.
  template <typename Function>
  static Function Find(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    Dl_info info{};
    if (found == nullptr || dladdr(found, &info) == 0 || info.dli_fname == nullptr ||
        std::strstr(info.dli_fname, "asan") == nullptr)
      return nullptr;
    return reinterpret_cast<Function>(found);
  }

  New newOne = Find<New>("_ZnwmRKSt9nothrow_t");
  New newArray = Find<New>("_ZnamRKSt9nothrow_t");
  NewAligned newOneAligned = Find<NewAligned>("_ZnwmSt11align_val_tRKSt9nothrow_t");
  NewAligned newArrayAligned = Find<NewAligned>("_ZnamSt11align_val_tRKSt9nothrow_t");
  Delete deleteOne = Find<Delete>("_ZdlPv");
  Delete deleteArray = Find<Delete>("_ZdaPv");
  // The sized forms: the sanitizer checks the size too.
  DeleteSized deleteOneSized = Find<DeleteSized>("_ZdlPvm");
  DeleteSized deleteArraySized = Find<DeleteSized>("_ZdaPvm");
  DeleteAligned deleteOneAligned = Find<DeleteAligned>("_ZdlPvSt11align_val_t");
  DeleteAligned deleteArrayAligned = Find<DeleteAligned>("_ZdaPvSt11align_val_t");
  DeleteSizedAligned deleteOneSizedAligned = Find<DeleteSizedAligned>("_ZdlPvmSt11align_val_t");
  DeleteSizedAligned deleteArraySizedAligned = Find<DeleteSizedAligned>("_ZdaPvmSt11align_val_t");

  bool Found() const {
    return newOne && newArray && newOneAligned && newArrayAligned && deleteOne && deleteArray &&
           deleteOneSized && deleteArraySized && deleteOneAligned && deleteArrayAligned &&
           deleteOneSizedAligned && deleteArraySizedAligned;
  }
  static const SanitizerHeap* Get() {
    static const SanitizerHeap heap;
    return heap.Found() ? &heap : nullptr;
  }
};
#endif

// `alignment`: as the aligned new gives it, 0 when it does not.
void* Make(std::size_t size, std::size_t alignment, Form form) {
#ifdef QUARVEL_ADDRESS_SANITIZER
  if (const SanitizerHeap* heap = SanitizerHeap::Get()) {
    if (alignment > 0)
      return (form == Form::One ? heap->newOneAligned : heap->newArrayAligned)(
          size, std::align_val_t{alignment}, std::nothrow);
    return (form == Form::One ? heap->newOne : heap->newArray)(size, std::nothrow);
  }
#endif
  (void)form;
  return alignment > alignof(std::max_align_t)
             ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
             : std::malloc(size);
}

// `size`: as the sized delete gives it, 0 when it does not give one;
// `alignment`: as the aligned delete gives it, 0 when it does not.
void GiveBack(void* block, Form form, std::size_t size, std::size_t alignment) {
#ifdef QUARVEL_ADDRESS_SANITIZER
  if (const SanitizerHeap* heap = SanitizerHeap::Get()) {
    bool one = form == Form::One;
    auto align = std::align_val_t{alignment};
    if (size > 0 && alignment > 0)
      (one ? heap->deleteOneSizedAligned : heap->deleteArraySizedAligned)(block, size, align);
    else if (size > 0)
      (one ? heap->deleteOneSized : heap->deleteArraySized)(block, size);
    else if (alignment > 0)
      (one ? heap->deleteOneAligned : heap->deleteArrayAligned)(block, align);
    else
      (one ? heap->deleteOne : heap->deleteArray)(block);
    return;
  }
#endif
  (void)form;
  (void)size;
  (void)alignment;
  std::free(block);
}

void* Allocate(std::size_t size, std::size_t alignment, bool nothrow, Form form) {
  if (size == 0)
    size = 1;
  for (;;) {
    void* block = nullptr;
    // The bytes asked for are taken from the limit before the block is
    // made, so that threads allocating at once cannot pass it together.
    auto wanted = static_cast<std::int64_t>(size);
    std::int64_t held = g_held.load(std::memory_order_relaxed);
    bool fits = false;
    while ((fits = wanted <= Limit() - held) &&
           !g_held.compare_exchange_weak(held, held + wanted, std::memory_order_relaxed)) {
    }
    if (fits) {
      block = Make(size, alignment, form);
      // Then held is made the block's usable size, as its release counts.
      std::int64_t usable =
          block != nullptr ? static_cast<std::int64_t>(malloc_usable_size(block)) : 0;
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
    handler();
  }
}

void Release(void* block, Form form, std::size_t size = 0, std::size_t alignment = 0) noexcept {
  if (block == nullptr)
    return;
  g_held.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
  GiveBack(block, form, size, alignment);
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

using dos::Form;

void* operator new(std::size_t size) {
  return dos::Allocate(size, 0, false, Form::One);
}
void* operator new[](std::size_t size) {
  return dos::Allocate(size, 0, false, Form::Array);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return dos::Allocate(size, 0, true, Form::One);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return dos::Allocate(size, 0, true, Form::Array);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return dos::Allocate(size, static_cast<std::size_t>(align), false, Form::One);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return dos::Allocate(size, static_cast<std::size_t>(align), false, Form::Array);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return dos::Allocate(size, static_cast<std::size_t>(align), true, Form::One);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return dos::Allocate(size, static_cast<std::size_t>(align), true, Form::Array);
  } catch (...) {
    return nullptr;
  }
}

void operator delete(void* block) noexcept {
  dos::Release(block, Form::One);
}
void operator delete[](void* block) noexcept {
  dos::Release(block, Form::Array);
}
void operator delete(void* block, std::size_t size) noexcept {
  dos::Release(block, Form::One, size);
}
void operator delete[](void* block, std::size_t size) noexcept {
  dos::Release(block, Form::Array, size);
}
void operator delete(void* block, std::align_val_t align) noexcept {
  dos::Release(block, Form::One, 0, static_cast<std::size_t>(align));
}
void operator delete[](void* block, std::align_val_t align) noexcept {
  dos::Release(block, Form::Array, 0, static_cast<std::size_t>(align));
}
void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
  dos::Release(block, Form::One, size, static_cast<std::size_t>(align));
}
void operator delete[](void* block, std::size_t size, std::align_val_t align) noexcept {
  dos::Release(block, Form::Array, size, static_cast<std::size_t>(align));
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  dos::Release(block, Form::One);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  dos::Release(block, Form::Array);
}
void operator delete(void* block, std::align_val_t align, const std::nothrow_t&) noexcept {
  dos::Release(block, Form::One, 0, static_cast<std::size_t>(align));
}
void operator delete[](void* block, std::align_val_t align, const std::nothrow_t&) noexcept {
  dos::Release(block, Form::Array, 0, static_cast<std::size_t>(align));
}
