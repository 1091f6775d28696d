// The one sort at the end of a walk against the one-by-one insertion of
// the same entries in walk order: the same list, ties included.
#include "search/entry_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "search/entry_arena.h"
#include "search/file_collection.h"
#include "search/file_entry.h"
#include "search/sort_run.h"

namespace {

struct SyntheticWalk {
  TEntryArena arena;
  std::vector<TEntryDir*> dirs;
  std::vector<std::vector<size_t>> children;      // by index, in rank order
  std::vector<std::vector<TFileEntry*>> entries;  // per directory, in listing order

  // The entries as a pre-order walk meets them.
  std::vector<TFileEntry*> InWalkOrder() const {
    std::vector<TFileEntry*> order;
    std::vector<size_t> stack{0};
    while (!stack.empty()) {
      size_t d = stack.back();
      stack.pop_back();
      order.insert(order.end(), entries[d].begin(), entries[d].end());
      for (size_t i = children[d].size(); i-- > 0;)
        stack.push_back(children[d][i]);
    }
    return order;
  }
};

// Few names, minutes and directory texts, so that ties of every kind are
// common: equal names, equal minutes (seconds apart), equal directory
// texts of different directories (as a host name holding a backslash
// gives).
SyntheticWalk MakeWalk(std::mt19937& random, int dirCount, int entryCount) {
  static const char* const kNames[] = {"A.TXT",
                                       "a.txt",
                                       "A1.TXT",
                                       "README",
                                       "README.TXT",
                                       "_x",
                                       "Z",
                                       "file_0001.dat",
                                       "file_0002.dat",
                                       "file_0001.da",
                                       "a_long_name_past_sixteen_1",
                                       "a_long_name_past_sixteen_2"};
  static const char* const kTexts[] = {"C:\\", "C:\\A\\", "C:\\A\\SUB\\", "C:\\B\\", "C:\\A\\B\\"};
  SyntheticWalk walk;
  for (int i = 0; i < dirCount; ++i) {
    auto* dir = new (walk.arena.Allocate(sizeof(TEntryDir), alignof(TEntryDir))) TEntryDir;
    std::string_view text = kTexts[random() % std::size(kTexts)];
    dir->Text = walk.arena.Copy(text);
    dir->TextSize = static_cast<std::uint32_t>(text.size());
    if (i > 0) {
      size_t parent = random() % walk.dirs.size();
      dir->Parent = walk.dirs[parent];
      dir->Depth = walk.dirs[parent]->Depth + 1;
      dir->ChildIndex = static_cast<std::uint32_t>(walk.children[parent].size());
      walk.children[parent].push_back(walk.dirs.size());
    }
    walk.dirs.push_back(dir);
    walk.children.emplace_back();
    walk.entries.emplace_back();
  }
  for (int i = 0; i < entryCount; ++i) {
    size_t d = random() % walk.dirs.size();
    std::string_view name = kNames[random() % std::size(kNames)];
    // One directory lists a name once.
    if (std::any_of(walk.entries[d].begin(), walk.entries[d].end(),
                    [&](const TFileEntry* e) { return e->Name() == name; }))
      continue;
    dos::DateTime dt{2021,
                     3,
                     4,
                     5,
                     static_cast<std::uint16_t>(random() % 3),
                     static_cast<std::uint16_t>(2 * (random() % 30))};
    auto* entry = new (walk.arena.Allocate(sizeof(TFileEntry), alignof(TFileEntry))) TFileEntry(
        std::string_view(walk.arena.Copy(name), name.size()), dos::PackTime(dt), i, walk.dirs[d]);
    walk.entries[d].push_back(entry);
  }
  return walk;
}

std::vector<const TFileEntry*> Items(const TFileCollection& list) {
  std::vector<const TFileEntry*> items;
  for (int i = 0; i < list.Count(); ++i)
    items.push_back(static_cast<const TFileEntry*>(list.At(i)));
  return items;
}

TEST(OneSort, GivesTheListOfTheOneByOneInsertionTiesIncluded) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 62; ++round) {
    // The last round is big enough for the merge to share out its work.
    bool big = round == 61;
    SyntheticWalk walk = MakeWalk(random, big ? 9000 : 1 + static_cast<int>(random() % 40),
                                  big ? 110000 : static_cast<int>(random() % 3000));
    std::vector<TFileEntry*> order = walk.InWalkOrder();

    TFileCollection inserted(500, 100);
    for (TFileEntry* e : order)
      inserted.Insert(e);

    // The walk's threads took the directories in any order; each has a run.
    std::vector<TSortRun> runs(1 + random() % 6);
    std::vector<size_t> dirOrder(walk.dirs.size());
    for (size_t i = 0; i < dirOrder.size(); ++i)
      dirOrder[i] = i;
    std::shuffle(dirOrder.begin(), dirOrder.end(), random);
    for (size_t d : dirOrder) {
      TSortRun& run = runs[random() % runs.size()];
      for (TFileEntry* e : walk.entries[d])
        run.Push(MakeSortRecord(e, e->Name()));
    }
    std::vector<TSortRun*> pointers;
    for (TSortRun& run : runs) {
      run.Sort();
      pointers.push_back(&run);
    }
    TFileCollection merged(500, 100);
    if (round % 2 == 0)
      MergeRuns(pointers, merged);
    else
      MergeRunsInParallel(pointers, merged, (big ? 2 : 1) + static_cast<int>(random() % 7));

    if (big) {
      EXPECT_GT(inserted.Count(), 2 << 15);  // enough to be shared out
    }
    bool same = Items(merged) == Items(inserted);
    // The entries live in the walk's arena.
    inserted.RemoveAll();
    merged.RemoveAll();
    ASSERT_TRUE(same) << "round " << round;
  }
}

TEST(WalkedBefore, IsPreOrderWithSiblingsByRank) {
  TEntryDir root;
  TEntryDir a{&root, nullptr, 0, 1, 0};
  TEntryDir b{&root, nullptr, 0, 1, 1};
  TEntryDir a1{&a, nullptr, 0, 2, 0};
  TEntryDir a1x{&a1, nullptr, 0, 3, 0};
  struct Case {
    const TEntryDir* first;
    const TEntryDir* second;
  } cases[] = {{&root, &a}, {&a, &a1}, {&a1, &a1x}, {&a, &b}, {&a1, &b}, {&a1x, &b}, {&root, &a1x}};
  for (const Case& c : cases) {
    EXPECT_TRUE(WalkedBefore(c.first, c.second));
    EXPECT_FALSE(WalkedBefore(c.second, c.first));
  }
  EXPECT_FALSE(WalkedBefore(&a, &a));
}

TEST(NamePrefixKey, OrdersAsTheBytesDo) {
  const char* const sorted[] = {"",         "A",        "A.TXT", "A1", "AB",
                                "ABCDEFGH", "ABCDEFGI", "Z",     "_",  "\xC3\xA9"};
  for (size_t i = 0; i + 1 < std::size(sorted); ++i)
    EXPECT_LT(NamePrefixKey(sorted[i]), NamePrefixKey(sorted[i + 1])) << sorted[i];
  // Only eight bytes count, from where it is asked.
  EXPECT_EQ(NamePrefixKey("ABCDEFGHx"), NamePrefixKey("ABCDEFGHy"));
  EXPECT_LT(NamePrefixKey("ABCDEFGHx", 8), NamePrefixKey("ABCDEFGHy", 8));
  EXPECT_EQ(NamePrefixKey("AB", 8), 0u);
}

}  // namespace
