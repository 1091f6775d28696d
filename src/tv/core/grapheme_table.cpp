/*
 * Gives each combination of a base character and marks a number counted up from kFirstGrapheme.
 * Intern finds or adds the entry through a hash of slots, and Base and Marks go straight from the
 * number to the entry. Entries are not moved or removed, which keeps the numbers valid.
 */
#include "tv/core/grapheme_table.h"

#include <cstddef>
#include <cstdint>

namespace tv {

namespace {

struct Entry {
  char32_t base;
  TCellMarks marks;
};

// Open addressing over twice the entries: a slot holds an entry's index
// plus one, 0 while free.
constexpr size_t kSlots = 2 * TGraphemeTable::kCapacity;
// Masking with kSlots - 1 then stands in for a modulo, both for the first slot and when probing
// wraps round.
static_assert((kSlots & (kSlots - 1)) == 0, "the slots are a power of two");

Entry gEntries[TGraphemeTable::kCapacity];
uint16_t gSlots[kSlots];
int gCount = 0;

size_t Hash(char32_t base, const TCellMarks& marks) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the code points
  auto mix = [&](char32_t c) {
    h ^= c;
    h *= 1099511628211ull;
  };
  mix(base);
  for (char32_t m : marks)
    mix(m);
  // Folds the high half into the low bits, the only ones that choose a slot.
  return static_cast<size_t>(h ^ (h >> 32));
}

bool HasMarks(const TCellMarks& marks) {
  return marks[0] != 0;
}

const Entry* Find(char32_t ch) {
  if (ch < kFirstGrapheme || ch == kWideTail)
    return nullptr;
  // Characters past the entries in use are not graphemes of the table; the callers then return
  // them unchanged and without marks.
  char32_t index = ch - kFirstGrapheme;
  return index < static_cast<char32_t>(gCount) ? &gEntries[index] : nullptr;
}

}  // namespace

char32_t TGraphemeTable::Intern(char32_t base, const TCellMarks& marks) {
  if (!HasMarks(marks))
    return base;
  // Probing always ends: at most half the slots are ever taken, so a free one turns up.
  for (size_t slot = Hash(base, marks) & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
    uint16_t held = gSlots[slot];
    if (held == 0) {
      // Checked only at a free slot, so graphemes already held are still found when the table is
      // full.
      if (gCount == kCapacity)
        return base;
      gEntries[gCount] = Entry{base, marks};
      // The first entry has index 0, is held as 1 and is returned as kFirstGrapheme + 0.
      gSlots[slot] = static_cast<uint16_t>(++gCount);
      return kFirstGrapheme + static_cast<char32_t>(gCount - 1);
    }
    const Entry& e = gEntries[held - 1];
    if (e.base == base && e.marks == marks)
      return kFirstGrapheme + static_cast<char32_t>(held - 1);
  }
}

char32_t TGraphemeTable::Base(char32_t ch) {
  const Entry* e = Find(ch);
  return e ? e->base : ch;
}

TCellMarks TGraphemeTable::Marks(char32_t ch) {
  const Entry* e = Find(ch);
  return e ? e->marks : TCellMarks{};
}

}  // namespace tv
