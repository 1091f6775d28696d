// The one ordered list as a search runs it: walking threads appending to
// their runs (small blocks, so that pieces are many and merged often) while
// the screen takes and reads the lines shown, then the end's merge. Against
// the one-by-one insertion of the same entries in walk order: the same
// list, ties included (equal names, equal minutes, directories whose names
// hold backslashes).
#include "search/order/ordered_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dos/heap.h"
#include "search/order/entry_order.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "support/synthetic_walk.h"
#include "tv/core/block_array.h"

namespace {

using test_support::MakeWalk;
using test_support::SyntheticWalk;
using Lines = std::vector<const TFileEntry*>;

Lines Items(const TFileCollection& list) {
  Lines items;
  for (int i = 0; i < list.Count(); ++i)
    items.push_back(static_cast<const TFileEntry*>(list.At(i)));
  return items;
}

Lines Shown(const TOrderedRuns& list) {
  Lines lines;
  for (int i = 0; i < list.Count(); ++i)
    lines.push_back(&list.At(i));
  return lines;
}

// `whole` with only the lines of `some`, in its order.
Lines OnlyOf(const Lines& whole, const Lines& some) {
  std::set<const TFileEntry*> in(some.begin(), some.end());
  Lines only;
  for (const TFileEntry* e : whole)
    if (in.count(e) > 0)
      only.push_back(e);
  return only;
}

// The walk's threads: each takes the next directory (in an order of the
// random's choosing), appends its entries' records to its own run and
// pauses, as the walk does after a directory.
class Walkers {
 public:
  Walkers(TOrderedRuns& list, const SyntheticWalk& walk, std::mt19937& random) {
    std::vector<size_t> dirs(walk.dirs.size());
    for (size_t i = 0; i < dirs.size(); ++i)
      dirs[i] = i;
    std::shuffle(dirs.begin(), dirs.end(), random);
    for (int t = 0; t < list.Runs(); ++t)
      threads_.emplace_back([this, &list, &walk, dirs, t] {
        TOrderRun& run = list.Run(t);
        for (size_t at; (at = next_.fetch_add(1)) < dirs.size();) {
          for (TFileEntry* e : walk.entries[dirs[at]]) {
            run.MakeRoom();
            run.Push(MakeSortRecord(e));
          }
          run.Flush();
        }
        done_.fetch_add(1);
      });
  }
  ~Walkers() { Join(); }
  bool Done() const { return done_.load() == static_cast<int>(threads_.size()); }
  void Join() {
    for (std::thread& t : threads_)
      if (t.joinable())
        t.join();
  }

 private:
  std::atomic<size_t> next_{0};
  std::atomic<int> done_{0};
  std::vector<std::thread> threads_;
};

// The shares of a merge, each on a thread of its own.
void OnThreads(std::vector<std::function<void()>>& jobs) {
  std::vector<std::thread> threads;
  for (auto& job : jobs)
    threads.emplace_back(job);
  for (std::thread& t : threads)
    t.join();
}

class OrderedRunsTest : public ::testing::TestWithParam<int> {
 protected:
  int Threads() const { return GetParam(); }
};

// Every list shown while the walk runs is sorted, holds every line shown
// before, and is the end's list with only its lines; the end's list is the
// one-by-one insertion's.
TEST_P(OrderedRunsTest, GivesTheListOfTheOneByOneInsertionAndShowsPartsOfIt) {
  std::mt19937 random(20270103 + Threads());
  for (int round = 0; round < 16; ++round) {
    bool big = round >= 14;
    SyntheticWalk walk = MakeWalk(random, big ? 3000 : 1 + static_cast<int>(random() % 60),
                                  big ? 60000 : static_cast<int>(random() % 4000), round % 3 != 1);
    TFileCollection inserted(500, 100);
    for (TFileEntry* e : walk.InWalkOrder())
      inserted.Insert(e);
    Lines expected = Items(inserted);
    inserted.RemoveAll();  // the entries live in the walk's arena

    TOrderedRuns list(Threads(), size_t{1} << (round % 4), size_t{64} << (round % 3), 500);
    std::vector<Lines> shown;
    {
      Walkers walkers(list, walk, random);
      while (!walkers.Done()) {
        list.Take();
        shown.push_back(Shown(list));
        std::this_thread::yield();
      }
    }
    list.SortRests();
    list.Take();
    shown.push_back(Shown(list));
    EXPECT_EQ(list.Placed(), expected.size()) << round;
    // In one share, or in up to five on threads of their own.
    TFileCollection merged(500, 100);
    list.MergeInto(merged, 1 + round % 5, OnThreads);
    Lines got = Items(merged);
    merged.RemoveAll();
    ASSERT_EQ(got, expected) << "round " << round;
    EXPECT_EQ(shown.back(), expected) << round;
    for (size_t s = 0; s < shown.size(); ++s) {
      ASSERT_EQ(shown[s], OnlyOf(expected, shown[s])) << "round " << round << ", take " << s;
      if (s > 0) {
        ASSERT_EQ(OnlyOf(shown[s], shown[s - 1]), shown[s - 1])
            << "round " << round << ", take " << s;
      }
    }
  }
}

// A stop at any moment of the walk: the list is then exactly the lines
// shown at the stop, and the screen reads those same lines all through the
// end's merge, beside it.
TEST_P(OrderedRunsTest, AStopKeepsExactlyTheLinesShown) {
  std::mt19937 random(4400 + Threads());
  for (int round = 0; round < 12; ++round) {
    SyntheticWalk walk = MakeWalk(random, 400, 30000, round % 2 == 0);
    TOrderedRuns list(Threads(), 4, 256, 1000);
    // Some rounds stop before anything is shown, some once the walk is
    // over, most while it runs.
    int takes = round == 0 ? 0 : static_cast<int>(random() % 200);
    Lines atStop;
    {
      Walkers walkers(list, walk, random);
      for (int t = 0; t < takes && (round != 1 || !walkers.Done()); ++t) {
        list.Take();
        std::this_thread::yield();
      }
      if (round == 1) {
        walkers.Join();
        list.Take();
      }
      list.Freeze();
      atStop = Shown(list);
      // Nothing more shows, however much more comes.
      list.Take();
      EXPECT_EQ(Shown(list), atStop) << round;
    }
    list.SortRests();
    list.Take();
    TFileCollection merged(500, 100);
    std::thread merging([&] { list.MergeInto(merged, 1 + round % 4, OnThreads); });
    for (int look = 0; look < 20 || !list.Merged(); ++look) {
      ASSERT_EQ(list.Count(), static_cast<int>(atStop.size()));
      ASSERT_EQ(Shown(list), atStop) << "round " << round << ", look " << look;
      if (!atStop.empty()) {
        size_t row = random() % atStop.size();
        ASSERT_EQ(list.IndexOf(*atStop[row]), static_cast<int>(row)) << round << ", look " << look;
      }
    }
    merging.join();
    Lines got = Items(merged);
    merged.RemoveAll();
    ASSERT_EQ(got, atStop) << "round " << round;
    for (size_t i = 1; i < got.size(); ++i)
      ASSERT_TRUE(EntryBefore(*got[i - 1], *got[i])) << round << ": " << i;
  }
}

// The lines asked for one by one, forwards, backwards and at random, and
// where each entry stands, while the pieces are many: what the cursor
// steps to is what a search for the row finds.
TEST_P(OrderedRunsTest, FindsEveryLineAndWhereEachStands) {
  std::mt19937 random(99 + Threads());
  SyntheticWalk walk = MakeWalk(random, 200, 20000, true);
  TFileCollection inserted(500, 100);
  for (TFileEntry* e : walk.InWalkOrder())
    inserted.Insert(e);
  Lines expected = Items(inserted);
  inserted.RemoveAll();
  // The runs filled in turn on this thread, shown now and then, so that
  // the pieces are the same every time, and many.
  TOrderedRuns list(Threads(), 2, 128);
  for (size_t d = 0; d < walk.dirs.size(); ++d) {
    TOrderRun& run = list.Run(static_cast<int>(d % static_cast<size_t>(Threads())));
    for (TFileEntry* e : walk.entries[d]) {
      run.MakeRoom();
      run.Push(MakeSortRecord(e));
    }
    if (d % 7 == 0)
      list.Take();
    run.Flush();
  }
  list.SortRests();
  list.Take();
  ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
  EXPECT_GT(list.ShownPieces(), static_cast<size_t>(Threads()));
  for (int i = list.Count(); i-- > 0;)
    ASSERT_EQ(&list.At(i), expected[static_cast<size_t>(i)]) << i;
  for (int look = 0; look < 2000; ++look) {
    int row = static_cast<int>(random() % expected.size());
    ASSERT_EQ(&list.At(row), expected[static_cast<size_t>(row)]) << row;
    const TFileEntry* e = expected[random() % expected.size()];
    ASSERT_EQ(expected[static_cast<size_t>(list.IndexOf(*e))], e);
  }
}

// The screen reads the lines at the merge's front between two of its
// blocks: a place found at a line that the next block then takes is not
// stepped on from there (the records it points at are given back), and a
// copy of every line is the list, in one share and in several.
TEST(OrderedRunsMergeTest, ReadsBetweenTheMergesBlocksNeverStepFromALinePassed) {
  constexpr auto kBlock = static_cast<size_t>(tv::TBlockArray::MaxBlock());
  // Lines before a block's end where the screen stands, and lines read
  // from the next front on.
  constexpr size_t kBehind = 16, kRead = 8;
  struct Case {
    int runs, shares;
  };
  for (Case c : {Case{2, 1}, Case{4, 1}, Case{2, 3}, Case{3, 2}}) {
    std::mt19937 random(31 + static_cast<unsigned>(c.runs * 8 + c.shares));
    SyntheticWalk walk = MakeWalk(random, 1500, static_cast<int>(6 * kBlock), true);
    TFileCollection inserted(500, 100);
    for (TFileEntry* e : walk.InWalkOrder())
      inserted.Insert(e);
    Lines expected = Items(inserted);
    inserted.RemoveAll();
    ASSERT_GT(expected.size(), 4 * kBlock);
    // One sorted piece a run, the lines dealt to the runs in turn, so that
    // a block's end is a chunk's end in every piece (in one share).
    TOrderedRuns list(c.runs, 1 << 20, 1 << 20, 1);
    for (size_t i = 0; i < expected.size(); ++i) {
      TOrderRun& run = list.Run(static_cast<int>(i % static_cast<size_t>(c.runs)));
      run.MakeRoom();
      run.Push(MakeSortRecord(const_cast<TFileEntry*>(expected[i])));
    }
    list.SortRests();
    list.Take();
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
    int blocks = 0;
    list.WatchMerge([&](size_t first, size_t merged, size_t size) {
      ++blocks;
      for (size_t row = first + merged; row < first + merged + kRead && row < expected.size();
           ++row)
        ASSERT_EQ(&list.At(static_cast<int>(row)), expected[row]) << row;
      // Every line, as a copy for another view of the list.
      Lines copy(expected.size());
      list.CopyShown(0, copy.size(), copy.data());
      ASSERT_EQ(copy, expected) << "merged " << merged << " of the share from " << first;
      // A line of this share that its next block takes.
      size_t next = std::min(merged + kBlock, size);
      if (next - merged > kBehind) {
        size_t row = first + next - kBehind;
        ASSERT_EQ(&list.At(static_cast<int>(row)), expected[row]) << row;
      }
    });
    TFileCollection merged(500, 100);
    list.MergeInto(merged, c.shares);
    EXPECT_GE(blocks, 3) << c.runs << " runs, " << c.shares << " shares";
    Lines got = Items(merged);
    merged.RemoveAll();
    ASSERT_EQ(got, expected) << c.runs << " runs, " << c.shares << " shares";
  }
}

// A run's merge of its last two pieces cut short (by a stop, or here by a
// full heap after its first chunk) leaves pieces whose first records were
// taken from the front of a chunk. The end's merge in two shares, the
// later share first, gives back no chunk of theirs that the earlier share
// still reads, and every line reads the same between its blocks.
TEST(OrderedRunsMergeTest, SharesGiveBackNoChunkOfAPieceTakenFromTheFront) {
  constexpr size_t kBlock = 2048, kTotal = 9 * kBlock;
  SyntheticWalk walk = MakeWalk(*std::make_unique<std::mt19937>(1), 1, 0, false);
  std::vector<TFileEntry*> byName;  // the list's order: the names' numbers
  for (size_t i = 0; i < kTotal; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%05zu", i);
    byName.push_back(
        TFileEntry::Make(walk.arena, name, 0, static_cast<std::uint32_t>(i), walk.dirs[0]));
  }
  // Nine blocks of one run. The last two, A and B, are the two the run
  // merges: the merge's first chunk takes A's first 60 lines and B's first
  // 196, so that A goes on in the middle of its first chunk, with 8 lines
  // there for the first share, then 20 that the second share passes early
  // (it stands in that chunk then), then the rest at the end of the list.
  auto range = [&](size_t from, size_t to) {
    return std::vector<TFileEntry*>(byName.begin() + static_cast<std::ptrdiff_t>(from),
                                    byName.begin() + static_cast<std::ptrdiff_t>(to));
  };
  std::vector<TFileEntry*> a = range(0, 60), b = range(60, 256), middle = range(264, 12000);
  for (TFileEntry* e : range(12020, 16472))
    middle.push_back(e);
  for (TFileEntry* e : range(256, 264))
    a.push_back(e);
  for (TFileEntry* e : range(12000, 12020))
    a.push_back(e);
  for (TFileEntry* e : range(16472, kTotal))
    a.push_back(e);
  ASSERT_EQ(a.size(), kBlock);
  std::shuffle(middle.begin(), middle.end(), std::mt19937(2));
  b.insert(b.end(), middle.begin(), middle.begin() + (kBlock - b.size()));
  std::vector<TFileEntry*> pushed(middle.begin() + static_cast<std::ptrdiff_t>(kBlock - 196),
                                  middle.end());
  ASSERT_EQ(pushed.size(), 7 * kBlock);
  pushed.insert(pushed.end(), a.begin(), a.end());
  pushed.insert(pushed.end(), b.begin(), b.end());
  ASSERT_EQ(pushed.size(), kTotal);

  TOrderedRuns list(1, kBlock, kBlock, 1);
  TOrderRun& run = list.Run(0);
  bool cut = false;
  for (size_t i = 0; i < pushed.size(); ++i) {
    run.MakeRoom();
    const std::int64_t limit = dos::HeapLimit();
    // Room for the merge's first chunk of records, not its second.
    if (i + 1 == pushed.size())
      dos::SetHeapLimit(dos::HeapHeld() +
                        static_cast<std::int64_t>(TRecordPiece::kChunk * sizeof(TSortRecord)) +
                        1024);
    try {
      run.Push(MakeSortRecord(pushed[i]));
    } catch (const std::bad_alloc&) {
      cut = true;
    }
    dos::SetHeapLimit(limit);
  }
  ASSERT_TRUE(cut);
  list.SortRests();
  list.Take();
  ASSERT_EQ(list.Count(), static_cast<int>(kTotal));
  // The seven pieces before, the two being merged and the merged part.
  ASSERT_EQ(list.ShownPieces(), size_t{10});
  int blocks = 0;
  list.WatchMerge([&](size_t, size_t, size_t) {
    ++blocks;
    for (size_t row = 0; row < kTotal; ++row)
      ASSERT_EQ(&list.At(static_cast<int>(row)), byName[row]) << row;
  });
  TFileCollection merged(500, 100);
  list.MergeInto(merged, 2, [](std::vector<std::function<void()>>& jobs) {
    for (size_t j = jobs.size(); j-- > 0;)
      jobs[j]();
  });
  EXPECT_GT(blocks, 4);
  Lines got = Items(merged);
  merged.RemoveAll();
  EXPECT_EQ(got, Lines(byName.begin(), byName.end()));
}

INSTANTIATE_TEST_SUITE_P(Threads,
                         OrderedRunsTest,
                         ::testing::Values(1, 2, 7),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::to_string(param.param) + "Threads";
                         });

}  // namespace
