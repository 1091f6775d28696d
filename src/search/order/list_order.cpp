/*
 * Puts found entries into a chosen order and finds lines in the result. OrderedLines gives each
 * entry a 64-bit key in which smaller stands earlier, SortedRanks sorts positions by those keys,
 * and the positions pick the entries into the view. For directory order TDirRanks supplies the
 * keys. TOrderedList holds that view or, for a list in its own order, an empty one that sends
 * lookups to the list. OrderBefore and ShownBefore answer for one pair without a sort.
 */
#include "search/order/list_order.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <utility>

#include "search/order/entry_order.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"

namespace {

int CompareDirs(const TFileEntry& a, const TFileEntry& b) {
  return CompareDirTexts(a.Place(), b.Place());
}

}  // namespace

bool OrderBefore(TListOrder order,
                 const TFileEntry& a,
                 std::uint32_t rankA,
                 const TFileEntry& b,
                 std::uint32_t rankB) {
  switch (order) {
    case TListOrder::Name:
      break;
    case TListOrder::Newest:
      if (a.PackedTime() != b.PackedTime())
        return a.PackedTime() > b.PackedTime();
      break;
    case TListOrder::Largest:
      if (a.Size != b.Size)
        return a.Size > b.Size;
      break;
    case TListOrder::Directory:
      if (int c = CompareDirs(a, b); c != 0)
        return c < 0;
      break;
  }
  return rankA < rankB;
}

bool ShownBefore(TListOrder order, const TFileEntry& a, const TFileEntry& b) {
  switch (order) {
    case TListOrder::Name:
      break;
    case TListOrder::Newest:
      if (a.PackedTime() != b.PackedTime())
        return a.PackedTime() > b.PackedTime();
      break;
    case TListOrder::Largest: {
      // Negative sizes count as 0, as in OrderedLines' keys: -1 and 0 tie here and go on to
      // EntryBefore. Halving a sorted view needs both to agree.
      std::int64_t sizeA = std::max<std::int64_t>(a.Size, 0);
      std::int64_t sizeB = std::max<std::int64_t>(b.Size, 0);
      if (sizeA != sizeB)
        return sizeA > sizeB;
      break;
    }
    case TListOrder::Directory:
      if (int c = CompareDirs(a, b); c != 0)
        return c < 0;
      break;
  }
  return EntryBefore(a, b);
}

namespace {

// Sorts the ranks 0 .. n-1 by their keys, smallest first, keeping ranks of
// equal keys in their order: a radix sort a byte at a time from the
// lowest, each pass stable, the passes where every key has the same byte
// left out (the high bytes of sizes and ranks mostly are zero).
std::vector<std::uint32_t> SortedRanks(const std::vector<std::uint64_t>& keys,
                                       const std::atomic<bool>* stop) {
  const size_t n = keys.size();
  std::vector<std::uint32_t> order(n), other(n);
  for (size_t i = 0; i < n; ++i)
    order[i] = static_cast<std::uint32_t>(i);
  // One table per key byte, filled in a single pass: reordering the ranks never changes how often
  // a byte value occurs, so the counts hold for the later passes.
  std::vector<std::array<std::uint32_t, 256>> counts(8);
  for (auto& c : counts)
    c.fill(0);
  for (std::uint64_t key : keys)
    for (int b = 0; b < 8; ++b)
      ++counts[static_cast<size_t>(b)][(key >> (8 * b)) & 0xFF];
  for (int b = 0; b < 8; ++b) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed))
      return order;
    auto& count = counts[static_cast<size_t>(b)];
    if (std::find(count.begin(), count.end(), static_cast<std::uint32_t>(n)) != count.end())
      continue;  // one byte for all
    std::array<std::uint32_t, 256> at{};
    // Each byte value's first place in the output: counts of 3, 2 and 4 for values 0, 1 and 2
    // start them at 0, 3 and 5.
    std::uint32_t sum = 0;
    for (int v = 0; v < 256; ++v) {
      at[static_cast<size_t>(v)] = sum;
      sum += count[static_cast<size_t>(v)];
    }
    // Taking the ranks in their present order and filling each value's places upwards makes the
    // pass stable; without that the work of the lower bytes would be lost.
    for (std::uint32_t rank : order)
      other[at[(keys[rank] >> (8 * b)) & 0xFF]++] = rank;
    order.swap(other);
  }
  return order;
}

// The directories of a list, each by its record, numbered as first met,
// then ranked by text; the entries of a search share their directory's
// record, so there are few, and the table grows as they come.
class TDirRanks {
 public:
  TDirRanks() { slots_.assign(size_t{1} << bits_, Slot{}); }
  // The number of `place`, the record of `entry`'s directory.
  std::uint32_t IndexOf(const void* place, const TFileEntry* entry) {
    // Linear probing over a power-of-two table, where a null place marks a free slot, so `place`
    // must not be null.
    size_t i = Home(place);
    while (slots_[i].place != nullptr && slots_[i].place != place)
      i = (i + 1) & (slots_.size() - 1);
    if (slots_[i].place != nullptr)
      return slots_[i].index;
    auto index = static_cast<std::uint32_t>(firsts_.size());
    slots_[i] = {place, index};
    firsts_.push_back(entry);
    // Kept at most half full, so that a probe ends at a free slot: the first 4096 slots double at
    // the 2049th directory.
    if (firsts_.size() * 2 > slots_.size())
      Grow();
    return index;
  }
  // Each number's rank by its directory's text; equal texts share one.
  std::vector<std::uint32_t> Ranks() const {
    std::vector<const TEntryDir*> places(firsts_.size());
    for (size_t i = 0; i < places.size(); ++i)
      places[i] = firsts_[i]->Place();
    std::vector<std::pair<const TEntryDir*, std::uint32_t>> byText = RanksByText(places);
    // An entry of no directory comes first.
    std::vector<std::uint32_t> rank(places.size());
    for (size_t i = 0; i < places.size(); ++i)
      rank[i] = places[i] != nullptr ? RankOf(byText, places[i]) + 1 : 0;
    return rank;
  }

 private:
  struct Slot {
    const void* place = nullptr;
    std::uint32_t index = 0;
  };
  size_t Home(const void* place) const {
    // The product's top bits_ bits: with 12 the shift is 52 and the slot lies in 0 to 4095.
    return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(place) * 0x9E3779B97F4A7C15ull) >>
                               (64 - bits_));
  }
  void Grow() {
    std::vector<Slot> old(size_t{1} << ++bits_);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.place == nullptr)
        continue;
      size_t i = Home(slot.place);
      while (slots_[i].place != nullptr)
        i = (i + 1) & (slots_.size() - 1);
      // The index moves along unchanged, so numbers already handed out as keys stay valid.
      slots_[i] = slot;
    }
  }

  int bits_ = 12;
  std::vector<Slot> slots_;
  std::vector<const TFileEntry*> firsts_;
};

// An entry without a directory stands under its own address, as IndexOf needs a non-null place;
// each such entry takes its own number, and Ranks then gives them all 0.
const void* PlaceOf(const TFileEntry* e) {
  return e->Place() != nullptr ? static_cast<const void*>(e->Place()) : e;
}

}  // namespace

std::vector<const TFileEntry*> OrderedLines(std::vector<const TFileEntry*> entries,
                                            TListOrder order,
                                            const std::atomic<bool>* stop) {
  if (order == TListOrder::Name || entries.empty())
    return entries;
  // One number per entry says the order; entries of equal numbers keep
  // the list's order.
  std::vector<std::uint64_t> keys(entries.size());
  if (order == TListOrder::Newest) {
    // Inverting makes later times smaller: 5 and 9 become 0xFFFFFFFA and 0xFFFFFFF6, so 9 comes
    // first. Done in 32 bits, it leaves the key's upper four bytes zero and their passes skipped.
    for (size_t i = 0; i < entries.size(); ++i)
      keys[i] = ~entries[i]->PackedTime();
  } else if (order == TListOrder::Largest) {
    for (size_t i = 0; i < entries.size(); ++i)
      keys[i] = ~static_cast<std::uint64_t>(std::max<std::int64_t>(entries[i]->Size, 0));
  } else {
    TDirRanks dirs;
    for (size_t i = 0; i < entries.size(); ++i)
      keys[i] = dirs.IndexOf(PlaceOf(entries[i]), entries[i]);
    // Ranks are known only once every directory has been met, so the keys hold first-met numbers
    // until the loop below replaces them.
    std::vector<std::uint32_t> rank = dirs.Ranks();
    for (std::uint64_t& key : keys)
      key = rank[key];
  }
  if (stop != nullptr && stop->load(std::memory_order_relaxed))
    return {};
  std::vector<std::uint32_t> ranks = SortedRanks(keys, stop);
  std::vector<const TFileEntry*> view(entries.size());
  for (size_t i = 0; i < ranks.size(); ++i)
    view[i] = entries[ranks[i]];
  return view;
}

void TOrderedList::Reorder(const TFileCollection* list, TListOrder order) {
  std::vector<const TFileEntry*> entries;
  int count = list != nullptr ? list->Count() : 0;
  if (order != TListOrder::Name && count > 0) {
    entries.resize(static_cast<size_t>(count));
    int next = 0;
    list->ForEach([&](tv::TObject* item) { entries[next++] = static_cast<TFileEntry*>(item); });
  }
  // Built first, as this can throw; list_ and order_ change only after it succeeded. For Name
  // order the vector passed is empty, and so is the view.
  view_ = OrderedLines(std::move(entries), order);
  list_ = list;
  order_ = order;
}

void TOrderedList::ReorderLines(std::vector<const TFileEntry*> lines, TListOrder order) {
  view_ = OrderedLines(std::move(lines), order);
  // With no list behind the lines, Count and At read view_, even in Name order.
  list_ = nullptr;
  order_ = order;
}

int TOrderedList::Count() const {
  return list_ != nullptr ? list_->Count() : static_cast<int>(view_.size());
}

const TFileEntry* TOrderedList::At(int index) const {
  if (list_ != nullptr && (order_ == TListOrder::Name || view_.empty()))
    return static_cast<TFileEntry*>(list_->At(index));
  return view_.at(static_cast<size_t>(index));
}

int TOrderedList::IndexOfListIndex(int listIndex) const {
  if (order_ == TListOrder::Name || view_.empty())
    return listIndex;
  auto* entry = static_cast<TFileEntry*>(list_->At(listIndex));
  // A linear search, as the view keeps no reverse index; an entry not found answers with its list
  // index.
  auto at = std::find(view_.begin(), view_.end(), entry);
  return at == view_.end() ? listIndex : static_cast<int>(at - view_.begin());
}
