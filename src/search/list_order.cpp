/*
 * Keeps a second order over a file collection without moving its entries: by time, size or
 * directory, with the place in the collection settling ties. Reorder builds a vector of entry
 * pointers once, and At and IndexOfListIndex translate between the two orders through it. For the
 * name order the vector stays empty and both go straight to the collection. The vector is a
 * snapshot, so a collection that changes needs another Reorder, while Count asks the collection
 * each time.
 */
#include "search/list_order.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "search/file_collection.h"
#include "search/file_entry.h"

namespace {

int CompareDirs(const TFileEntry& a, const TFileEntry& b) {
  std::string_view x = a.Dir();
  std::string_view y = b.Dir();
  int c = x.compare(y);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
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
  // Entries with equal keys fall back to their ranks, so distinct ranks never compare as equal.
  return rankA < rankB;
}

void TOrderedList::Reorder(const TFileCollection* list, TListOrder order) {
  std::vector<TFileEntry*> view;
  int count = list != nullptr ? list->Count() : 0;
  if (order != TListOrder::Name && count > 0) {
    std::vector<TFileEntry*> entries(static_cast<size_t>(count));
    int next = 0;
    list->ForEach([&](tv::TObject* item) { entries[next++] = static_cast<TFileEntry*>(item); });
    // The key's upper half says the order, the lower half is the rank in
    // the list: one sort of plain numbers, no tie left.
    std::vector<std::uint64_t> keys(entries.size());
    if (order == TListOrder::Newest) {
      // Flipping the bits turns the ascending sort into newest first: of times 5 and 9, ~9 is the
      // smaller and comes first.
      for (size_t i = 0; i < entries.size(); ++i)
        keys[i] = (std::uint64_t{~entries[i]->PackedTime()} << 32) | i;
      std::sort(keys.begin(), keys.end());
    } else if (order == TListOrder::Directory) {
      // Each directory's rank among the directories, by its text; the
      // entries of one search share their directory's record.
      std::unordered_map<const void*, std::uint32_t> rank;
      std::vector<const TFileEntry*> firsts;
      for (TFileEntry* e : entries) {
        // An entry without a directory record stands under its own address, so it still gets a
        // rank by its text.
        const void* place = e->Place() != nullptr ? static_cast<const void*>(e->Place()) : e;
        if (rank.emplace(place, 0).second)
          firsts.push_back(e);
      }
      std::sort(firsts.begin(), firsts.end(),
                [](const TFileEntry* a, const TFileEntry* b) { return CompareDirs(*a, *b) < 0; });
      // Directories with equal texts (from two searches) share a rank.
      std::uint32_t r = 0;
      // Sorted texts A, A, B get the ranks 0, 0, 1.
      for (size_t i = 0; i < firsts.size(); ++i) {
        if (i > 0 && CompareDirs(*firsts[i - 1], *firsts[i]) != 0)
          ++r;
        const TFileEntry* e = firsts[i];
        rank[e->Place() != nullptr ? static_cast<const void*>(e->Place()) : e] = r;
      }
      for (size_t i = 0; i < entries.size(); ++i) {
        const TFileEntry* e = entries[i];
        const void* place = e->Place() != nullptr ? static_cast<const void*>(e->Place()) : e;
        keys[i] = (std::uint64_t{rank[place]} << 32) | i;
      }
      std::sort(keys.begin(), keys.end());
    } else {
      // Sizes take all 64 bits: the key is a pair.
      std::vector<std::pair<std::uint64_t, std::uint32_t>> pairs(entries.size());
      for (size_t i = 0; i < entries.size(); ++i) {
        // A negative size counts as 0; flipped, 0 becomes the greatest key, so such entries end up
        // last.
        auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(entries[i]->Size, 0));
        pairs[i] = {~size, static_cast<std::uint32_t>(i)};
      }
      std::sort(pairs.begin(), pairs.end());
      // Only the list index is kept, as the pairs are in order already; the loop below reads just
      // the lower half of a key.
      for (size_t i = 0; i < pairs.size(); ++i)
        keys[i] = pairs[i].second;
    }
    view.resize(entries.size());
    for (size_t i = 0; i < keys.size(); ++i)
      view[i] = entries[keys[i] & 0xFFFFFFFFu];
  }
  // The members change only after everything that allocates, so an exception above leaves the
  // former order whole.
  view_ = std::move(view);
  list_ = list;
  order_ = order;
}

int TOrderedList::Count() const {
  return list_ != nullptr ? list_->Count() : 0;
}

// Needs a list set by Reorder. An index past the view's end throws std::out_of_range.
TFileEntry* TOrderedList::At(int index) const {
  if (order_ == TListOrder::Name || view_.empty())
    return static_cast<TFileEntry*>(list_->At(index));
  return view_.at(static_cast<size_t>(index));
}

int TOrderedList::IndexOfListIndex(int listIndex) const {
  if (order_ == TListOrder::Name || view_.empty())
    return listIndex;
  auto* entry = static_cast<TFileEntry*>(list_->At(listIndex));
  // A linear search, so each call costs time in proportion to the list's length.
  auto at = std::find(view_.begin(), view_.end(), entry);
  return at == view_.end() ? listIndex : static_cast<int>(at - view_.begin());
}
