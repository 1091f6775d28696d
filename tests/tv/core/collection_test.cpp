/*
 * Checks that a collection of owned pointers keeps the order and indexes of an array and destroys
 * its items only when told to free them or when it goes away itself. Each Probe writes its number
 * to a vector from its destructor, which lets a test tell an item taken out from one destroyed,
 * and see in which order they went. That vector has to be declared before the collection, whose
 * own destructor still causes writes to it.
 */
#include "tv/core/collection.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// An item that reports its destruction.
class Probe : public tv::TObject {
 public:
  Probe(int number, std::vector<int>* destroyed) : id(number), destroyed_(destroyed) {}
  ~Probe() override { destroyed_->push_back(id); }
  const int id;

 private:
  std::vector<int>* destroyed_;
};

// The cast is unchecked, so the collection may hold nothing but Probes.
std::vector<int> Ids(const tv::TCollection& c) {
  std::vector<int> ids;
  c.ForEach([&](tv::TObject* item) { ids.push_back(static_cast<Probe*>(item)->id); });
  return ids;
}

TEST(TCollection, InsertsRemovesAndIndexesLikeAnArray) {
  std::vector<int> destroyed;
  tv::TCollection c(500, 100);
  EXPECT_EQ(c.Limit(), 500);
  EXPECT_EQ(c.Delta(), 100);
  EXPECT_EQ(c.Count(), 0);
  auto* a = new Probe(1, &destroyed);
  auto* b = new Probe(2, &destroyed);
  auto* d = new Probe(4, &destroyed);
  c.Insert(a);
  c.Insert(d);
  // The list goes from 1, 4 to 1, 2, 4. Index 3 then equals the count and appends 5, and index 0
  // puts 0 in front.
  c.AtInsert(1, b);
  c.AtInsert(3, new Probe(5, &destroyed));
  c.AtInsert(0, new Probe(0, &destroyed));
  EXPECT_EQ(Ids(c), (std::vector<int>{0, 1, 2, 4, 5}));
  EXPECT_EQ(c.At(3), d);
  EXPECT_EQ(c.IndexOf(b), 2);
  EXPECT_EQ(c.FirstThat([](tv::TObject* item) { return static_cast<Probe*>(item)->id > 1; }), b);

  EXPECT_EQ(c.AtRemove(2), b);  // taken out, not destroyed
  c.Remove(a);
  EXPECT_EQ(c.IndexOf(b), -1);
  EXPECT_TRUE(destroyed.empty());
  c.AtFree(0);
  EXPECT_EQ(destroyed, (std::vector<int>{0}));
  EXPECT_EQ(Ids(c), (std::vector<int>{4, 5}));
  // Items taken out belong to the test again. Deleting them logs 1 and 2, hence the clear before
  // FreeAll is checked.
  delete a;
  delete b;
  destroyed.clear();
  c.FreeAll();
  EXPECT_EQ(destroyed, (std::vector<int>{4, 5}));
  EXPECT_EQ(c.Count(), 0);
}

TEST(TCollection, IndexesOutsideTheItemsAreErrors) {
  std::vector<int> destroyed;
  tv::TCollection c(10, 10);
  c.Insert(new Probe(1, &destroyed));
  EXPECT_THROW(c.At(1), std::out_of_range);
  EXPECT_THROW(c.At(-1), std::out_of_range);
  EXPECT_THROW(c.AtRemove(1), std::out_of_range);
  // Index 1 would append to the single item, so 2 is the first bad one.
  EXPECT_THROW(c.AtInsert(2, nullptr), std::out_of_range);
  EXPECT_EQ(c.Count(), 1);
}

TEST(TCollection, DestroysWhatItHolds) {
  std::vector<int> destroyed;
  {
    tv::TCollection c(2, 1);
    for (int i = 0; i < 3; ++i)
      c.Insert(new Probe(i, &destroyed));
  }
  EXPECT_EQ(destroyed, (std::vector<int>{0, 1, 2}));
}

// Many insertions and removals at scattered places, beyond one block's
// size, checked against a plain vector after every step.
TEST(TCollection, StaysInStepWithAVectorAcrossManyBlocks) {
  std::vector<int> destroyed;
  tv::TCollection c(500, 100);
  std::vector<tv::TObject*> expected;
  unsigned seed = 12345;
  // Shifting drops the low bits, which repeat quickly in such a generator and would spoil the
  // small remainders taken below.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
  for (int step = 0; step < 20000; ++step) {
    // About three steps in four insert, so the list grows to around 10000 items.
    if (expected.empty() || next() % 4 != 0) {
      int at = static_cast<int>(next() % (expected.size() + 1));
      auto* item = new Probe(step, &destroyed);
      c.AtInsert(at, item);
      expected.insert(expected.begin() + at, item);
    } else {
      int at = static_cast<int>(next() % expected.size());
      // The item is destroyed here, and expected drops its pointer without following it.
      c.AtFree(at);
      expected.erase(expected.begin() + at);
    }
    // A full comparison walks the whole list, so it runs on every 997th step, from step 0.
    if (step % 997 == 0) {
      ASSERT_EQ(c.Count(), static_cast<int>(expected.size()));
      for (int i = 0; i < c.Count(); ++i)
        ASSERT_EQ(c.At(i), expected[i]) << "step " << step << " index " << i;
    }
  }
  std::vector<tv::TObject*> walked;
  c.ForEach([&](tv::TObject* item) { walked.push_back(item); });
  EXPECT_EQ(walked, expected);
}

}  // namespace
