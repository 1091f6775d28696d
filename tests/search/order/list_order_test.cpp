// The list's other orders against a reference sort of the same rules.
#include "search/order/list_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "support/file_entries.h"
#include "support/order_words.h"

namespace {

// A list in the finder's own order, with repeated names, dates, sizes and
// directories so that every tie rule is met.
TFileCollection* RandomList(std::mt19937& rng, int count) {
  // The caller owns the list, and the list owns the entries released into it.
  auto* list = new TFileCollection(500, 100);
  const char* names[] = {"a.txt", "b.txt", "README", "z", "A.TXT"};
  const char* dirs[] = {"C:\\", "C:\\SRC\\", "C:\\SRC\\UTIL\\", "D:\\X\\", "C:\\A\\"};
  for (int i = 0; i < count; ++i) {
    // The seconds (0, 2, 4 or 6) matter here: the finder's order looks no further than the minute,
    // while Newest compares the whole packed time and so must reorder entries of one minute.
    dos::DateTime t{
        static_cast<std::uint16_t>(2020 + rng() % 3), 1, 1,
        static_cast<std::uint16_t>(rng() % 2),        0, static_cast<std::uint16_t>(rng() % 4 * 2)};
    list->Insert(
        MakeEntry(names[rng() % 5], dirs[rng() % 5], static_cast<std::int64_t>(rng() % 4) * 1000, t)
            .release());
  }
  return list;
}

TEST(TOrderedList, EachOrderIsTheReferenceSortOfTheList) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    std::unique_ptr<TFileCollection> list(RandomList(rng, 1 + static_cast<int>(rng() % 300)));
    // The entries in the finder's order. An entry's index here is its rank, which settles ties in
    // every other order.
    std::vector<const TFileEntry*> own;
    for (int i = 0; i < list->Count(); ++i)
      own.push_back(static_cast<TFileEntry*>(list->At(i)));
    for (int o = 0; o < kListOrders; ++o) {
      auto order = static_cast<TListOrder>(o);
      // The reference: a stable sort by the order's own key alone, so
      // that ties keep the finder's order.
      std::vector<const TFileEntry*> expected = own;
      std::stable_sort(expected.begin(), expected.end(),
                       [&](const TFileEntry* a, const TFileEntry* b) {
                         switch (order) {
                           case TListOrder::Newest:
                             return a->PackedTime() > b->PackedTime();
                           case TListOrder::Largest:
                             return a->Size > b->Size;
                           case TListOrder::Directory:
                             return a->Dir() < b->Dir();
                           // With no entry before any other, the stable sort leaves the finder's
                           // order as it is, which is what the order by name must show.
                           default:
                             return false;
                         }
                       });
      TOrderedList view;
      view.Reorder(list.get(), order);
      // Checked before the lines are read, so that a view of the wrong length stops the test here.
      ASSERT_EQ(view.Count(), list->Count());
      std::vector<const TFileEntry*> got;
      for (int i = 0; i < view.Count(); ++i)
        got.push_back(view.At(i));
      EXPECT_EQ(got, expected) << OrderWord(order) << " round " << round;
      // The same entries as the lines of a search that runs: the same view.
      TOrderedList lines;
      lines.ReorderLines(own, order);
      ASSERT_EQ(lines.Count(), list->Count());
      for (int i = 0; i < lines.Count(); ++i)
        ASSERT_EQ(lines.At(i), got[static_cast<size_t>(i)]) << OrderWord(order) << " " << i;
      // The pairwise rule says the same.
      for (size_t i = 1; i < got.size(); ++i) {
        // Finds the entry by its address, not its contents, since several entries may agree in
        // everything shown. The scan is linear, which lists of at most 300 entries can bear.
        auto rank = [&](const TFileEntry* e) {
          return static_cast<std::uint32_t>(std::find(own.begin(), own.end(), e) - own.begin());
        };
        // Neighbours must be strictly in order even when their keys agree: of two entries of size
        // 1000 with ranks 4 and 9, the one with rank 4 comes first.
        EXPECT_TRUE(OrderBefore(order, *got[i - 1], rank(got[i - 1]), *got[i], rank(got[i])));
      }
    }
  }
}

TEST(TOrderedList, FindsAnEntryOfTheListInTheView) {
  std::unique_ptr<TFileCollection> list(new TFileCollection(10, 10));
  list->Insert(MakeEntry("a", "C:\\", 1).release());
  list->Insert(MakeEntry("b", "C:\\", 3).release());
  list->Insert(MakeEntry("c", "C:\\", 2).release());
  TOrderedList view;
  // Sizes 1, 3 and 2 for a, b and c give the view b, c, a.
  view.Reorder(list.get(), TListOrder::Largest);
  EXPECT_EQ(view.At(0)->Name(), "b");
  EXPECT_EQ(view.At(2)->Name(), "a");
  EXPECT_EQ(view.IndexOfListIndex(0), 2);
  EXPECT_EQ(view.IndexOfListIndex(1), 0);
  view.Reorder(list.get(), TListOrder::Name);
  EXPECT_EQ(view.At(0)->Name(), "a");
  // By name the view is the list itself, so c keeps index 2. The view is reused, so places left
  // over from the order by size would show here.
  EXPECT_EQ(view.IndexOfListIndex(2), 2);
  // Without a list the view becomes empty, rather than keeping the three lines it had.
  view.Reorder(nullptr, TListOrder::Newest);
  EXPECT_EQ(view.Count(), 0);
}

}  // namespace
