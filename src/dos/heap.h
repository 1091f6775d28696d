#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dos {

// The program's heap, as DOS gave a program a fixed block of memory: a
// limit (a quarter of the machine's memory, never less than 512 MiB,
// unless QUARVEL_HEAP says otherwise, in bytes or with a K, M or G suffix)
// and the exact number of bytes that operator new has handed out and not
// yet had back. An allocation that would pass the limit throws
// std::bad_alloc, the program's heap exhaustion.
//
// The accounting replaces the global operator new and delete; every
// program linking this library gets it (the build makes the linker take it).

// The least default limit; a machine with more than four times as much
// memory gets a quarter of it, so a large machine can list a whole disk.
constexpr std::int64_t kLeastDefaultHeapLimit = 512ll << 20;
// The default limit on a machine of `physicalBytes` (0: not known).
constexpr std::int64_t DefaultHeapLimit(std::int64_t physicalBytes) {
  return physicalBytes / 4 > kLeastDefaultHeapLimit ? physicalBytes / 4 : kLeastDefaultHeapLimit;
}
// ...and on this machine.
std::int64_t DefaultHeapLimit();
// The smallest limit that QUARVEL_HEAP may set: with it the program starts,
// opens the finder and lists on an 80x25 terminal (the screen's cells are
// on the heap too, so a wider one needs more).
constexpr std::int64_t kMinHeapLimit = 256ll << 10;

// The limit a QUARVEL_HEAP text gives: "1048576", "64K", "512M", "2g".
// Nothing for an empty, malformed or zero text. A QUARVEL_HEAP that gives
// nothing or less than kMinHeapLimit leaves the default in force: the
// program refuses to start with it (CheckSettings) before it needs more.
std::optional<std::int64_t> ParseHeapSize(std::string_view text);

std::int64_t HeapLimit();
// Sets the limit (for tests and for a program that knows better).
void SetHeapLimit(std::int64_t bytes);
// Bytes held now: the usable size of every live block from operator new.
std::int64_t HeapHeld();
// Free heap: the limit minus what is held, never below 0.
std::int64_t MemAvail();

// The DOS call that resized the program's block. There is nothing to
// resize here; accepted and ignored.
void SetMemTop(const void* top);

}  // namespace dos
