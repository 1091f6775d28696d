// The one sort at the end of a walk against the one-by-one insertion of
// the same entries in walk order: the same list, ties included; and the
// integer keys it sorts by against the comparison of names, minutes and
// directory texts they stand for.
#include "search/order/entry_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "search/order/sort_run.h"
#include "search/walk/entry_arena.h"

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

// Few names, minutes and directory names, so that ties of every kind are
// common: equal names in many directories, names that agree in their
// first eight or sixteen bytes, equal minutes (seconds apart), and with
// `backslashes` equal directory texts of different directories (a host
// name holding a backslash gives them: "A\B" beside "A" holding "B").
SyntheticWalk MakeWalk(std::mt19937& random, int dirCount, int entryCount, bool backslashes) {
  static const char* const kNames[] = {"A.TXT",
                                       "a.txt",
                                       "A1.TXT",
                                       "README",
                                       "README.TXT",
                                       "_x",
                                       "Z",
                                       "ABCDEFG",
                                       "ABCDEFGH",
                                       "ABCDEFGHI",
                                       "ABCDEFGH.",
                                       "file_0001.dat",
                                       "file_0002.dat",
                                       "file_0001.da",
                                       "a_long_name_past_sixteen_1",
                                       "a_long_name_past_sixteen_2",
                                       "a_long_name_past_sixteen"};
  static const char* const kDirNames[] = {"A",        "B",    "A.B", "AB",       "a",
                                          "SUB",      "A ",   "A[",  "module 1", "module 10",
                                          "module 2", "A\\B", "A\\", "B\\A"};
  size_t dirNames = std::size(kDirNames) - (backslashes ? 0 : 3);
  SyntheticWalk walk;
  for (int i = 0; i < dirCount; ++i) {
    auto* dir = new (walk.arena.Allocate(sizeof(TEntryDir), alignof(TEntryDir))) TEntryDir;
    std::string_view name = "C:\\WORK\\";
    if (i > 0) {
      size_t parent = random() % walk.dirs.size();
      name = kDirNames[random() % dirNames];
      // One directory lists a name once.
      bool taken = false;
      for (size_t sibling : walk.children[parent])
        taken = taken || walk.dirs[sibling]->OwnName() == name;
      if (taken)
        continue;
      dir->Parent = walk.dirs[parent];
      dir->Depth = walk.dirs[parent]->Depth + 1;
      dir->ChildIndex = static_cast<std::uint32_t>(walk.children[parent].size());
      walk.children[parent].push_back(walk.dirs.size());
    }
    dir->Name = walk.arena.Copy(name);
    dir->NameSize = static_cast<std::uint32_t>(name.size());
    walk.dirs.push_back(dir);
    walk.children.emplace_back();
    walk.entries.emplace_back();
  }
  for (int i = 0; i < entryCount; ++i) {
    size_t d = random() % walk.dirs.size();
    std::string_view name = kNames[random() % std::size(kNames)];
    if (std::any_of(walk.entries[d].begin(), walk.entries[d].end(),
                    [&](const TFileEntry* e) { return e->Name() == name; }))
      continue;
    dos::DateTime dt{2021,
                     3,
                     4,
                     5,
                     static_cast<std::uint16_t>(random() % 3),
                     static_cast<std::uint16_t>(2 * (random() % 30))};
    walk.entries[d].push_back(
        TFileEntry::Make(walk.arena, name, dos::PackTime(dt), i, walk.dirs[d]));
  }
  return walk;
}

std::vector<const TFileEntry*> Items(const TFileCollection& list) {
  std::vector<const TFileEntry*> items;
  for (int i = 0; i < list.Count(); ++i)
    items.push_back(static_cast<const TFileEntry*>(list.At(i)));
  return items;
}

// The final sort as the walk's threads run it: one thread per run.
void SortOnThreads(TFinalSort& sort,
                   std::vector<std::unique_ptr<TSortRun>>& runs,
                   TFileCollection& list) {
  std::vector<std::thread> threads;
  for (auto& run : runs)
    threads.emplace_back([&sort, &run] { sort.Run(*run); });
  for (std::thread& thread : threads)
    thread.join();
  ASSERT_TRUE(sort.Done());
  sort.TakeInto(list);
  EXPECT_FALSE(sort.OutOfMemory());
}

int Sign(int c) {
  return (c > 0) - (c < 0);
}

TEST(OneSort, GivesTheListOfTheOneByOneInsertionTiesIncluded) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 62; ++round) {
    // The last rounds are big enough for the merge to share out its work.
    bool big = round >= 60;
    SyntheticWalk walk =
        MakeWalk(random, big ? 12000 : 1 + static_cast<int>(random() % 40),
                 big ? 220000 : static_cast<int>(random() % 3000), round % 3 == 0 || round == 61);
    std::vector<TFileEntry*> order = walk.InWalkOrder();

    TFileCollection inserted(500, 100);
    for (TFileEntry* e : order)
      inserted.Insert(e);

    // The walk's threads took the directories in any order; each has a
    // run, sorted a block at a time as it grows (small blocks here, so
    // that there are many).
    std::vector<std::unique_ptr<TSortRun>> runs;
    std::vector<TSortRun*> pointers;
    size_t block = round % 3 == 0 ? TSortRun::kSortedBlock : TSortRun::kChunk << (round % 4);
    for (size_t i = (big ? 3 : 1) + random() % 6; i > 0; --i) {
      runs.push_back(std::make_unique<TSortRun>(block));
      pointers.push_back(runs.back().get());
    }
    TFinalSort sort(pointers);
    std::vector<size_t> dirOrder(walk.dirs.size());
    for (size_t i = 0; i < dirOrder.size(); ++i)
      dirOrder[i] = i;
    std::shuffle(dirOrder.begin(), dirOrder.end(), random);
    for (size_t d : dirOrder) {
      runs[random() % runs.size()]->AddDir(walk.dirs[d]);
      // A directory's matches may be made by any thread.
      for (TFileEntry* e : walk.entries[d])
        runs[random() % runs.size()]->Push(MakeSortRecord(e));
    }
    TFileCollection merged(500, 100);
    SortOnThreads(sort, runs, merged);

    if (big) {
      EXPECT_GT(inserted.Count(), 3 << 15);  // enough to be shared out
    }
    bool same = Items(merged) == Items(inserted);
    // The entries live in the walk's arena.
    inserted.RemoveAll();
    merged.RemoveAll();
    ASSERT_TRUE(same) << "round " << round;
  }
}

// A stop that keeps lines (what the screen showed, a sorted part of what
// was found): the list is exactly those lines, or the whole list when the
// sort was over first, never a mixture; kept before the threads begin it
// is always the lines, after the sort always the whole.
TEST(OneSort, AStopThatKeepsLinesGivesExactlyThemOrTheWholeList) {
  std::mt19937 random(4400);
  // How long the first round's whole sort took: the stops in the later
  // rounds come at any moment of up to twice that.
  std::chrono::steady_clock::duration took{};
  for (int round = 0; round < 8; ++round) {
    SyntheticWalk walk = MakeWalk(random, 2500, 100000, round % 2 == 1);
    std::vector<TFileEntry*> whole = walk.InWalkOrder();
    std::sort(whole.begin(), whole.end(),
              [](const TFileEntry* a, const TFileEntry* b) { return EntryBefore(*a, *b); });
    // Every few of the sorted list; none at all once.
    auto shown = std::make_shared<std::vector<TFileEntry*>>();
    size_t every = 2 + random() % 4;
    for (size_t i = round == 2 ? whole.size() : random() % every; i < whole.size(); i += every)
      shown->push_back(whole[i]);
    TKeptLines kept{shown->size(),
                    [shown](size_t begin, size_t end, size_t size, tv::TObject** const* blocks) {
                      for (size_t i = begin; i < end; ++i)
                        blocks[(i - begin) / size][(i - begin) % size] = (*shown)[i];
                    }};

    std::vector<std::unique_ptr<TSortRun>> runs;
    std::vector<TSortRun*> pointers;
    for (int i = 0; i < 4; ++i) {
      runs.push_back(std::make_unique<TSortRun>(TSortRun::kChunk << (round % 3)));
      pointers.push_back(runs.back().get());
    }
    TFinalSort sort(pointers);
    for (size_t d = 0; d < walk.dirs.size(); ++d) {
      runs[random() % runs.size()]->AddDir(walk.dirs[d]);
      for (TFileEntry* e : walk.entries[d])
        runs[random() % runs.size()]->Push(MakeSortRecord(e));
    }
    // Before the sort, after it, or at any moment while it runs.
    enum { kBefore, kAfter, kDuring } when = round == 0 ? kAfter : round < 3 ? kBefore : kDuring;
    if (when == kBefore)
      sort.Keep(kept);
    auto delay = took * static_cast<int>(random() % 2000) / 1000;
    std::thread stopper;
    if (when == kDuring)
      stopper = std::thread([&] {
        std::this_thread::sleep_for(delay);
        sort.Keep(kept);
      });
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (auto& run : runs)
      threads.emplace_back([&sort, &run] { sort.Run(*run); });
    for (std::thread& thread : threads)
      thread.join();
    if (round == 0)
      took = std::chrono::steady_clock::now() - start;
    if (stopper.joinable())
      stopper.join();
    ASSERT_TRUE(sort.Done());
    if (when == kAfter)
      sort.Keep(kept);
    TFileCollection list(500, 100);
    sort.TakeInto(list);
    EXPECT_FALSE(sort.OutOfMemory());
    std::vector<const TFileEntry*> got = Items(list);
    list.RemoveAll();  // the entries live in the walk's arena
    std::vector<const TFileEntry*> lines(shown->begin(), shown->end());
    std::vector<const TFileEntry*> all(whole.begin(), whole.end());
    if (when == kBefore)
      EXPECT_EQ(got, lines) << "round " << round;
    else if (when == kAfter)
      EXPECT_EQ(got, all) << "round " << round;
    else
      EXPECT_TRUE(got == lines || got == all) << "round " << round << ": " << got.size() << " of "
                                              << all.size() << ", " << lines.size() << " kept";
  }
}

// The ranks, the texts compared below their common directory, and the
// records' keys, each against the plain comparison of the made texts.
TEST(OneSort, IntegerKeysAgreeWithThePlainComparison) {
  std::mt19937 random(18);
  for (int round = 0; round < 40; ++round) {
    SyntheticWalk walk = MakeWalk(random, 2 + static_cast<int>(random() % 300),
                                  static_cast<int>(random() % 2000), round % 2 == 1);
    std::vector<TEntryDir*> dirs = walk.dirs;
    std::shuffle(dirs.begin(), dirs.end(), random);
    RankDirs(dirs);
    for (int i = 0; i < 3000; ++i) {
      const TEntryDir* a = walk.dirs[random() % walk.dirs.size()];
      const TEntryDir* b = walk.dirs[random() % walk.dirs.size()];
      int plain = Sign(a->Text().compare(b->Text()));
      ASSERT_EQ(Sign(CompareDirTexts(a, b)), plain) << a->Text() << " | " << b->Text();
      ASSERT_EQ(Sign(static_cast<int>(a->Rank > b->Rank) - static_cast<int>(a->Rank < b->Rank)),
                plain)
          << a->Text() << " | " << b->Text();
    }
    std::vector<TFileEntry*> all = walk.InWalkOrder();
    if (all.empty())
      continue;
    for (int i = 0; i < 3000; ++i) {
      TFileEntry* a = all[random() % all.size()];
      TFileEntry* b = all[random() % all.size()];
      TSortRecord ra = MakeSortRecord(a), rb = MakeSortRecord(b);
      FillRank(ra);
      FillRank(rb);
      ASSERT_EQ(RecordBefore(ra, rb), EntryBefore(*a, *b))
          << a->Name() << " " << a->Dir() << " | " << b->Name() << " " << b->Dir();
      ASSERT_EQ(RecordBeforeByText(ra, rb), EntryBefore(*a, *b));
    }
    // Sorted eight bytes of the names at a time, as by the whole comparison.
    std::vector<TSortRecord> records;
    for (TFileEntry* e : all) {
      records.push_back(MakeSortRecord(e));
      FillRank(records.back());
    }
    std::shuffle(records.begin(), records.end(), random);
    std::vector<TSortRecord> plain = records;
    std::sort(plain.begin(), plain.end(), RecordBefore);
    SortRecords(records.begin(), records.end(), round % 4 < 2);
    for (size_t i = 0; i < records.size(); ++i) {
      ASSERT_EQ(records[i].Entry, plain[i].Entry) << i;
      ASSERT_EQ(records[i].Prefix, plain[i].Prefix) << i;
      ASSERT_EQ(records[i].Rest, plain[i].Rest) << i;
    }
  }
}

// A few of a walk's directories, without their ancestors, ranked while the
// Rank the walk's own sort sets is left alone.
TEST(RanksByText, RanksASubsetAsTheirTextsOrderThem) {
  std::mt19937 random(19);
  for (int round = 0; round < 40; ++round) {
    SyntheticWalk walk = MakeWalk(random, 2 + static_cast<int>(random() % 300), 0, round % 2 == 1);
    std::vector<const TEntryDir*> some;
    for (const TEntryDir* d : walk.dirs)
      if (random() % 3 == 0)
        some.push_back(d);
    for (TEntryDir* d : walk.dirs)
      d->Rank = 7;
    auto ranks = RanksByText(some);
    for (size_t i = 0; i < some.size(); ++i) {
      for (size_t j = 0; j < some.size(); ++j) {
        std::uint32_t ra = RankOf(ranks, some[i]), rb = RankOf(ranks, some[j]);
        ASSERT_EQ(Sign(static_cast<int>(ra > rb) - static_cast<int>(ra < rb)),
                  Sign(some[i]->Text().compare(some[j]->Text())))
            << some[i]->Text() << " | " << some[j]->Text();
      }
    }
    for (const TEntryDir* d : walk.dirs)
      ASSERT_EQ(d->Rank, 7u);
  }
}

// C:\WORK\ and `levels - 1` directories "d", each in the one before.
std::vector<TEntryDir> DeepChain(size_t levels) {
  std::vector<TEntryDir> chain(levels);
  for (size_t i = 0; i < chain.size(); ++i) {
    chain[i].Name = i == 0 ? "C:\\WORK\\" : "d";
    chain[i].NameSize = i == 0 ? 8 : 1;
    chain[i].Parent = i == 0 ? nullptr : &chain[i - 1];
    chain[i].Depth = static_cast<std::uint32_t>(i);
  }
  return chain;
}

// Every other level of a chain 20,000 deep: each text is the one above it
// and more, so the ranks rise with the depth.
TEST(RanksByText, RanksTheLevelsOfADeepChainFromTheTop) {
  std::vector<TEntryDir> chain = DeepChain(20000);
  std::vector<const TEntryDir*> some;
  for (size_t i = 1; i < chain.size(); i += 2)
    some.push_back(&chain[i]);
  std::reverse(some.begin(), some.end());
  auto ranks = RanksByText(some);
  for (size_t i = 3; i < chain.size(); i += 2)
    ASSERT_LT(RankOf(ranks, &chain[i - 2]), RankOf(ranks, &chain[i])) << i;
}

// A chain 20,000 deep whose top holds "d\d" beside "d": the text of every
// level below "d\d" is that of one level of the chain, which the ranks
// say by being equal, and the levels rank from the top down.
TEST(RankDirs, NamesHoldingBackslashesAtTheTopOfADeepChain) {
  std::vector<TEntryDir> chain = DeepChain(20000);
  // C:\WORK\d\d\ twice over: "d\d" in the start, and "d" in its "d".
  std::vector<TEntryDir> side(100);
  for (size_t i = 0; i < side.size(); ++i) {
    side[i].Name = i == 0 ? "d\\d" : "d";
    side[i].NameSize = i == 0 ? 3 : 1;
    side[i].Parent = i == 0 ? &chain[0] : &side[i - 1];
    side[i].Depth = static_cast<std::uint32_t>(i + 1);
  }
  std::vector<TEntryDir*> dirs;
  for (TEntryDir& d : chain)
    dirs.push_back(&d);
  for (TEntryDir& d : side)
    dirs.push_back(&d);
  RankDirs(dirs);
  for (size_t i = 1; i < chain.size(); ++i)
    ASSERT_LT(chain[i - 1].Rank, chain[i].Rank) << i;
  // side[i] is two levels down and i more.
  for (size_t i = 0; i < side.size(); ++i)
    ASSERT_EQ(side[i].Rank, chain[i + 2].Rank) << i;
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
  // Eight bytes or more are loaded as one word: its first byte must weigh
  // the most ("ABCDEFGZ" against "BAAAAAAA"), a byte past 127 the more.
  const char* const sorted[] = {"",         "A",        "A.TXT",    "A1",          "AB",
                                "ABCDEFGH", "ABCDEFGI", "ABCDEFGZ", "ABCDEFG\xC3", "BAAAAAAA",
                                "Z",        "_",        "\xC3\xA9"};
  for (size_t i = 0; i + 1 < std::size(sorted); ++i)
    EXPECT_LT(NamePrefixKey(sorted[i]), NamePrefixKey(sorted[i + 1])) << sorted[i];
  // Only eight bytes count, from where it is asked.
  EXPECT_EQ(NamePrefixKey("ABCDEFGHx"), NamePrefixKey("ABCDEFGHy"));
  EXPECT_LT(NamePrefixKey("ABCDEFGHx", 8), NamePrefixKey("ABCDEFGHy", 8));
  EXPECT_EQ(NamePrefixKey("AB", 8), 0u);
}

// A directory is its parent and its name: its text costs no more memory
// for lying deep, and is the one a path of backslashes spells.
TEST(TEntryDir, TextIsTheParentsTextTheNameAndABackslash) {
  TEntryArena arena;
  TEntryDir root{nullptr, "C:\\", 3, 0, 0};
  const TEntryDir* dir = &root;
  std::string expected = "C:\\";
  for (int level = 0; level < 20000; ++level) {
    auto* d = new (arena.Allocate(sizeof(TEntryDir), alignof(TEntryDir))) TEntryDir;
    d->Parent = dir;
    d->Name = "d";
    d->NameSize = 1;
    d->Depth = dir->Depth + 1;
    dir = d;
    expected += "d\\";
  }
  EXPECT_LT(arena.Bytes(), 20000u * (sizeof(TEntryDir) + 16));
  EXPECT_EQ(dir->Text(), expected);
  EXPECT_EQ(dir->TextSize(), expected.size());
  EXPECT_EQ(root.Text(), "C:\\");
  TFileEntry* entry = TFileEntry::Make(arena, "BOTTOM.TXT", 0, 7, dir);
  EXPECT_EQ(entry->Dir(), expected);
  EXPECT_EQ(entry->Name(), "BOTTOM.TXT");
}

}  // namespace
