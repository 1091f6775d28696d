#include "tv/core/sorted_collection.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Item : tv::TObject {
  Item(int k, int s) : key(k), serial(s) {}
  int key;
  int serial;
};

// Orders by key; equal keys compare as `tie` (0 to match, 1 to never).
class Keys : public tv::TSortedCollection {
 public:
  explicit Keys(int tie) : TSortedCollection(500, 100), tie_(tie) {}
  int Compare(tv::TObject* a, tv::TObject* b) override {
    int x = static_cast<Item*>(a)->key;
    int y = static_cast<Item*>(b)->key;
    return x < y ? -1 : x > y ? 1 : tie_;
  }

 private:
  int tie_;
};

// The plain binary-search insertion into a pointer array, shifting it.
void NaiveInsert(std::vector<Item*>& items, Item* item, int tie, bool duplicates) {
  int low = 0;
  int high = static_cast<int>(items.size()) - 1;
  bool found = false;
  while (low <= high) {
    int middle = (low + high) / 2;
    int x = items[middle]->key;
    int c = x < item->key ? -1 : x > item->key ? 1 : tie;
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        found = true;
        if (!duplicates)
          low = middle;
      }
    }
  }
  if (!found || duplicates)
    items.insert(items.begin() + low, item);
}

std::vector<Item*> Items(const tv::TCollection& c) {
  std::vector<Item*> items;
  c.ForEach([&](tv::TObject* each) { items.push_back(static_cast<Item*>(each)); });
  return items;
}

TEST(TSortedCollection, AnEmptyCollectionTakesTheFirstItemWithoutComparing) {
  struct Never : tv::TSortedCollection {
    Never() : TSortedCollection(1, 1) {}
    int Compare(tv::TObject*, tv::TObject*) override {
      ADD_FAILURE() << "compared";
      return 0;
    }
  } c;
  c.Insert(new Item(1, 1));
  EXPECT_EQ(c.Count(), 1);
}

// A fixed-seed random sequence with many ties, against the plain
// insertion: for a comparison that never gives 0 (the later of equal items
// stands first), one that matches without duplicates (the later is
// refused), and one that matches with duplicates allowed.
TEST(TSortedCollection, OrderIsExactlyThatOfPlainBinaryInsertion) {
  struct Mode {
    int tie;
    bool duplicates;
  };
  for (Mode mode : {Mode{1, false}, Mode{0, false}, Mode{0, true}}) {
    Keys c(mode.tie);
    c.Duplicates = mode.duplicates;
    std::vector<Item*> naive;
    std::vector<Item*> refused;
    std::mt19937 random(20240601);
    for (int serial = 0; serial < 12000; ++serial) {
      auto* item = new Item(static_cast<int>(random() % 200), serial);
      int before = c.Count();
      c.Insert(item);
      NaiveInsert(naive, item, mode.tie, mode.duplicates);
      if (c.Count() == before)
        refused.push_back(item);
      if (serial % 997 == 0) {
        ASSERT_EQ(Items(c), naive) << "after " << serial << ", tie " << mode.tie;
      }
    }
    EXPECT_EQ(Items(c), naive) << "tie " << mode.tie;
    EXPECT_EQ(refused.empty(), mode.tie != 0 || mode.duplicates);
    for (Item* item : refused)
      delete item;
  }
}

TEST(TSortedCollection, SearchFindsOnlyWhatComparesEqual) {
  Keys matching(0);
  Keys never(1);
  for (int key : {10, 20, 30}) {
    matching.Insert(new Item(key, 0));
    never.Insert(new Item(key, 0));
  }
  Item probe(20, 0);
  int index = -1;
  EXPECT_TRUE(matching.Search(&probe, index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(matching.IndexOf(matching.At(1)), 1);
  EXPECT_FALSE(never.Search(&probe, index));
  EXPECT_EQ(index, 1);  // in front of the equal item
  EXPECT_EQ(never.IndexOf(never.At(1)), -1);
  Item last(99, 0);
  EXPECT_FALSE(never.Search(&last, index));
  EXPECT_EQ(index, 3);
}

}  // namespace
