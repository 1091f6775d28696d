// The integer keys the list is sorted by against the comparison of names,
// minutes and directory texts they stand for, and the ranks of directories
// by their texts.
#include "search/order/entry_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "search/walk/entry_arena.h"
#include "support/synthetic_walk.h"

namespace {

using test_support::MakeWalk;
using test_support::SyntheticWalk;

int Sign(int c) {
  return (c > 0) - (c < 0);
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
      ASSERT_EQ(RecordBefore(ra, rb), EntryBefore(*a, *b))
          << a->Name() << " " << a->Dir() << " | " << b->Name() << " " << b->Dir();
      ASSERT_EQ(RecordBeforeByText(ra, rb), EntryBefore(*a, *b));
    }
    // Sorted eight bytes of the names at a time, as by the whole comparison.
    std::vector<TSortRecord> records;
    for (TFileEntry* e : all)
      records.push_back(MakeSortRecord(e));
    std::shuffle(records.begin(), records.end(), random);
    std::vector<TSortRecord> plain = records;
    std::sort(plain.begin(), plain.end(), RecordBefore);
    SortRecords(records.begin(), records.end(), round % 4 < 2);
    for (size_t i = 0; i < records.size(); ++i) {
      ASSERT_EQ(records[i].Entry(), plain[i].Entry()) << i;
      ASSERT_EQ(records[i].Prefix, plain[i].Prefix) << i;
      ASSERT_EQ(records[i].Tagged, plain[i].Tagged) << i;
    }
  }
}

// Many names of a few letters and bytes past ASCII, of every length up to
// past three words of the key, so that the sort by the keys goes down
// many bytes and parts of every size (and the names agree for long
// stretches); against the plain sort by the whole comparison.
TEST(OneSort, ManyNamesSortAsByTheWholeComparison) {
  std::mt19937 random(31);
  const char kLetters[] = {'a', 'b', '\\', '.', '\x7f', '\x80', '\xff'};
  for (int round = 0; round < 12; ++round) {
    SyntheticWalk walk = MakeWalk(random, 2 + static_cast<int>(random() % 40), 0, round % 2 == 1);
    std::vector<TSortRecord> records;
    std::set<std::pair<const TEntryDir*, std::string>> listed;
    int count = 500 + static_cast<int>(random() % 40000);
    std::string name;
    for (int i = 0; i < count; ++i) {
      // Often the name before with a little changed, for long runs alike.
      if (name.empty() || random() % 3 == 0) {
        name.assign(1 + random() % 30, 'a');
        for (char& c : name)
          c = kLetters[random() % (round < 6 ? 2 : std::size(kLetters))];
      } else if (random() % 2 == 0) {
        name[random() % name.size()] = kLetters[random() % 2];
      } else {
        name.resize(1 + random() % 30, 'b');
      }
      dos::DateTime dt{2021, 3, 4, 5, static_cast<std::uint16_t>(random() % 2), 0};
      TEntryDir* dir = walk.dirs[random() % walk.dirs.size()];
      // A directory lists a name once.
      if (!listed.insert({dir, name}).second)
        continue;
      records.push_back(
          MakeSortRecord(TFileEntry::Make(walk.arena, name, dos::PackTime(dt), i, dir)));
    }
    std::vector<TSortRecord> plain = records;
    std::sort(plain.begin(), plain.end(), [](const TSortRecord& a, const TSortRecord& b) {
      return EntryBefore(*a.Entry(), *b.Entry());
    });
    SortRecords(records.begin(), records.end(), false);
    for (size_t i = 0; i < records.size(); ++i) {
      ASSERT_EQ(records[i].Entry(), plain[i].Entry()) << round << " at " << i;
      ASSERT_EQ(records[i].Tagged, plain[i].Tagged) << round << " at " << i;
      ASSERT_EQ(records[i].Prefix, plain[i].Prefix) << round << " at " << i;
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

// A chain thousands of levels deep, with a side chain and names that
// share their first bytes, linked by Below: the texts compared through
// the directories' jumps, and the walk's order of two directories, agree
// with the made texts and with the levels, for directories far apart and
// close together.
TEST(DirJumps, CompareDeepDirectoriesAsTheirTextsAndLevelsDo) {
  TEntryArena arena;
  auto make = [&arena](const TEntryDir* parent, std::string_view name, std::uint32_t index) {
    auto* d = new (arena.Allocate(sizeof(TEntryDir), alignof(TEntryDir))) TEntryDir;
    d->Below(parent);
    d->Name = arena.Copy(name);
    d->NameSize = static_cast<std::uint32_t>(name.size());
    d->ChildIndex = index;
    return d;
  };
  std::vector<const TEntryDir*> dirs{make(nullptr, "C:\\", 0)};
  const TEntryDir* top = dirs[0];
  for (int i = 0; i < 3000; ++i)
    dirs.push_back(make(dirs.back(), i % 3 == 0 ? "d" : "dd", 1));
  // Beside the chain's level 1000: "d " and "dc" sort after and before its
  // child there, and a side chain of its own.
  const TEntryDir* fork = dirs[1000];
  std::vector<const TEntryDir*> side{make(fork, "d ", 0), make(fork, "dc", 2)};
  for (int i = 0; i < 700; ++i)
    side.push_back(make(side.back(), "d", 0));
  dirs.insert(dirs.end(), side.begin(), side.end());
  std::mt19937 random(7);
  for (int i = 0; i < 4000; ++i) {
    const TEntryDir* a = dirs[random() % dirs.size()];
    const TEntryDir* b =
        i % 4 == 0 ? a->Parent != nullptr ? a->Parent : top : dirs[random() % dirs.size()];
    ASSERT_EQ(Sign(CompareDirTexts(a, b)), Sign(a->Text().compare(b->Text())))
        << a->Depth << " " << b->Depth;
    if (a != b && (a->Parent == nullptr || b->Parent == nullptr || a->Depth != b->Depth)) {
      // An ancestor is met first.
      const TEntryDir* up = a;
      while (up->Depth > b->Depth)
        up = up->Parent;
      if (up == b) {
        ASSERT_TRUE(WalkedBefore(b, a) && !WalkedBefore(a, b)) << a->Depth << " " << b->Depth;
      }
    }
  }
}

}  // namespace
