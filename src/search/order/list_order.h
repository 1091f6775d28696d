#pragma once

// The list in another order than the finder's own (by name, newest first,
// directory), chosen by the user: newest first over all, largest first,
// by directory then name. The list itself keeps its own order; this is a
// view of it, made in one sort on integer keys (the entry's rank in the
// list breaks every tie, so the result is the same each time).

#include <atomic>
#include <cstdint>
#include <vector>

#include "search/query/search_options.h"

class TFileCollection;
class TFileEntry;

class TOrderedList {
 public:
  // Orders `list` as `order` says; Name keeps the list as it is. Throws
  // std::bad_alloc when there is no room for the view (nothing changes).
  void Reorder(const TFileCollection* list, TListOrder order);
  // The same for lines that are not a list (yet): those of a search that
  // runs, in the list's own order.
  void ReorderLines(std::vector<const TFileEntry*> lines, TListOrder order);
  TListOrder Order() const { return order_; }
  int Count() const;
  // The entry at `index` of the view.
  const TFileEntry* At(int index) const;
  // Where the entry at `index` of the list stands in the view.
  int IndexOfListIndex(int listIndex) const;

 private:
  const TFileCollection* list_ = nullptr;
  TListOrder order_ = TListOrder::Name;
  // Every entry in order_; empty for a list in its own order, which is
  // then its own view.
  std::vector<const TFileEntry*> view_;
};

// Whether `a` stands before `b` in `order`, given their ranks in the
// finder's own order: the rule the view follows, one pair at a time.
bool OrderBefore(TListOrder order,
                 const TFileEntry& a,
                 std::uint32_t rankA,
                 const TFileEntry& b,
                 std::uint32_t rankB);

// `entries`, given in the list's own order, in `order`: one sort on integer
// keys, entries of equal keys kept in the order given. Once `stop` is set
// it gives up soon and what it gives is not to be used. Throws
// std::bad_alloc.
std::vector<const TFileEntry*> OrderedLines(std::vector<const TFileEntry*> entries,
                                            TListOrder order,
                                            const std::atomic<bool>* stop = nullptr);

// Whether `a` stands before `b` among lines of the list's own order put in
// `order` by OrderedLines: by the order's key, then as in the list
// (EntryBefore). Lines in `order` are sorted by it, so a line is found
// among them by halving.
bool ShownBefore(TListOrder order, const TFileEntry& a, const TFileEntry& b);
