// The live list: whatever moment the screen takes it, it is the sorted
// list of the entries handed on until some moment, never a mix; in the
// end it is the whole sorted list, ties included.
#include "search/order/live_list.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dos/heap.h"
#include "search/order/entry_order.h"
#include "search/order/file_entry.h"
#include "support/file_entries.h"

namespace {

// Entries with few names, two minutes and two directories, so that many
// agree in name, minute and directory and only the tie rule orders them;
// cut into batches of random sizes, as the walk's threads hand them on.
struct Batches {
  explicit Batches(unsigned seed, int count) {
    std::mt19937 random(seed);
    const char* const names[] = {"a.txt",
                                 "A.TXT",
                                 "readme.txt",
                                 "readme.txt.bak",
                                 "longer-than-sixteen-bytes-1.txt",
                                 "longer-than-sixteen-bytes-2.txt"};
    const dos::DateTime times[] = {{2021, 3, 4, 5, 6, 8}, {2021, 3, 4, 5, 7, 0}};
    for (int i = 0; i < count; ++i)
      entries.push_back(MakeEntry(names[random() % 6], random() % 2 ? "C:\\A\\" : "C:\\B\\", 0,
                                  times[random() % 2]));
    for (size_t at = 0; at < entries.size();) {
      size_t size = std::min<size_t>(1 + random() % 300, entries.size() - at);
      std::vector<TFileEntry*> batch;
      for (size_t i = at; i < at + size; ++i)
        batch.push_back(entries[i].get());
      batches.push_back(batch);
      at += size;
      ends.push_back(at);  // entries handed on after this batch
    }
  }
  // Every entry, in the order made.
  std::vector<TFileEntry*> All() const {
    std::vector<TFileEntry*> all;
    for (const auto& e : entries)
      all.push_back(e.get());
    return all;
  }
  std::vector<std::unique_ptr<TFileEntry>> entries;
  std::vector<std::vector<TFileEntry*>> batches;
  std::vector<size_t> ends;
};

std::vector<const TFileEntry*> Shown(const TLiveList& live) {
  std::vector<const TFileEntry*> shown;
  for (int i = 0; i < live.Count(); ++i)
    shown.push_back(&live.At(i));
  return shown;
}

// Takes the live list's lists until one shows `count` lines.
void TakeUntilShown(TLiveList& live, size_t count) {
  while (live.Count() < static_cast<int>(count))
    if (!live.Take())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::vector<const TFileEntry*> Sorted(const std::vector<std::unique_ptr<TFileEntry>>& entries,
                                      size_t count) {
  std::vector<const TFileEntry*> sorted;
  for (size_t i = 0; i < count; ++i)
    sorted.push_back(entries[i].get());
  std::sort(sorted.begin(), sorted.end(),
            [](const TFileEntry* a, const TFileEntry* b) { return EntryBefore(*a, *b); });
  return sorted;
}

TEST(TLiveList, EveryListTakenIsTheSortedListOfWhatWasHandedOnUntilThenAndTheLastOneIsWhole) {
  // At its own pace, and refreshed as often as it can be, so that fresh
  // lines also come in while runs are being merged.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    Batches input(seed, 6000);
    TLiveList live(std::chrono::milliseconds(seed < 4 ? 200 : 1));
    live.Start();
    std::atomic<bool> handed{false};
    std::thread walker([&] {
      std::mt19937 random(seed);
      for (const auto& batch : input.batches) {
        live.Add(batch);
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
      }
      handed = true;
    });
    std::mt19937 random(seed + 100);
    int checked = 0;
    bool whole = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!whole && std::chrono::steady_clock::now() < until) {
      bool done = handed;  // read before the take: a take after it may be whole
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
      if (!live.Take()) {
        whole = done && live.Count() == static_cast<int>(input.entries.size());
        continue;
      }
      std::vector<const TFileEntry*> shown = Shown(live);
      // A whole number of batches, the first ones, sorted.
      auto end = std::find(input.ends.begin(), input.ends.end(), shown.size());
      ASSERT_NE(end, input.ends.end()) << "seed " << seed << ": " << shown.size() << " lines";
      ASSERT_EQ(shown, Sorted(input.entries, shown.size())) << "seed " << seed;
      for (size_t i = 0; i < shown.size(); i += 97)
        EXPECT_EQ(live.IndexOf(*shown[i]), static_cast<int>(i));
      ++checked;
      whole = done && shown.size() == input.entries.size();
    }
    walker.join();
    EXPECT_TRUE(whole) << "seed " << seed;
    EXPECT_GE(checked, 2) << "seed " << seed;
    EXPECT_FALSE(live.Behind());
  }
}

TEST(TLiveList, AnEntryNotShownHasNoPlaceAndNothingTakenShowsNothing) {
  Batches input(7, 50);
  TLiveList live;
  EXPECT_FALSE(live.Take());
  EXPECT_EQ(live.Count(), 0);
  EXPECT_EQ(live.IndexOf(*input.entries[0]), -1);
  live.Start();
  live.Add(std::span<TFileEntry* const>(input.batches[0].data(), 1));
  while (!live.Take())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(live.Count(), 1);
  EXPECT_EQ(live.IndexOf(*input.batches[0][0]), 0);
  EXPECT_EQ(live.IndexOf(*input.entries.back()), -1);
}

TEST(TLiveList, PastTheHeapItFallsBehindWithoutFailingTheWalk) {
  Batches input(9, 3000);
  std::vector<TFileEntry*> all = input.All();
  TLiveList live;
  live.Start();
  std::int64_t limit = dos::HeapLimit();
  dos::SetHeapLimit(dos::HeapHeld() + 1024);
  live.Add(all);  // no room for the batch: nothing thrown
  dos::SetHeapLimit(limit);
  EXPECT_TRUE(live.Behind());
  live.Add(all);  // behind for good: the list shown stays as it was
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(live.Take());
  EXPECT_EQ(live.Count(), 0);
}

// A merging thread that never comes (as on a machine whose processors are
// all busy) leaves lines waiting; past an eighth of the heap they go, and
// the list falls behind rather than take the room the walk needs.
TEST(TLiveList, LinesWaitingPastAnEighthOfTheHeapAreDroppedAndItFallsBehind) {
  Batches input(11, 3000);
  std::vector<TFileEntry*> all = input.All();
  std::int64_t limit = dos::HeapLimit();
  dos::SetHeapLimit(dos::HeapHeld() + (64 << 20));
  {
    TLiveList live;  // not started: nothing takes the lines
    std::int64_t before = dos::HeapHeld();
    int added = 0;
    while (!live.Behind() && added < 1000) {
      live.Add(all);
      ++added;
    }
    EXPECT_TRUE(live.Behind());
    // An eighth of 64M holds some tens of batches of 3,000 lines; the
    // whole heap would hold hundreds.
    EXPECT_GT(added, 10);
    EXPECT_LT(added, 100);
    EXPECT_LT(dos::HeapHeld() - before, 64 << 10);
  }
  dos::SetHeapLimit(limit);
}

// Fallen behind with more lines counted as waiting than wake it, the
// merging thread rests until the next refresh, and does not turn round
// and round looking for the lines that went.
TEST(TLiveList, FallenBehindItsThreadRestsInsteadOfLookingForTheLinesThatWent) {
  Batches input(12, 70000);
  std::vector<TFileEntry*> all = input.All();
  std::int64_t limit = dos::HeapLimit();
  dos::SetHeapLimit(dos::HeapHeld() + (16 << 20));
  TLiveList live(std::chrono::milliseconds(50));
  live.Start();
  live.Add(all);  // more than an eighth of the heap at once
  dos::SetHeapLimit(limit);
  ASSERT_TRUE(live.Behind());
  // This thread sleeps: the process's time is the merging thread's.
  timespec a{}, b{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
  double busy = static_cast<double>(b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) / 1e9;
  EXPECT_LT(busy, 0.1);
}

// Each batch taken on its own before the next comes, sizes falling so that
// most stay runs of their own: every line, asked for in any order (down,
// up, jumps), is the sorted list's, each entry is found where it stands,
// and what a stop would keep is the list.
TEST(TLiveList, EveryLineOfManyRunsIsFoundInAnyOrderEachEntryWhereItStandsAndKeptInOrder) {
  Batches input(11, 0);
  const int sizes[] = {2500, 1800, 700, 300, 120, 50, 20, 8, 3, 1, 1};
  std::mt19937 random(11);
  const char* const names[] = {"a.txt", "readme.txt", "longer-than-twenty-four-bytes-1.txt",
                               "longer-than-twenty-four-bytes-2.txt", "b"};
  const dos::DateTime times[] = {{2021, 3, 4, 5, 6, 8}, {2021, 3, 4, 5, 7, 0}};
  const char* const dirs[] = {"C:\\A\\", "C:\\B\\", "C:\\A\\B\\", "C:\\AB\\"};
  TLiveList live(std::chrono::milliseconds(1));
  live.Start();
  size_t most = 0;
  for (int size : sizes) {
    std::vector<TFileEntry*> batch;
    for (int i = 0; i < size; ++i) {
      input.entries.push_back(
          MakeEntry(names[random() % 5], dirs[random() % 4], 0, times[random() % 2]));
      batch.push_back(input.entries.back().get());
    }
    live.Add(batch);
    TakeUntilShown(live, input.entries.size());
    most = std::max(most, live.Runs());
    std::vector<const TFileEntry*> sorted = Sorted(input.entries, input.entries.size());
    const int n = live.Count();
    ASSERT_EQ(n, static_cast<int>(sorted.size()));
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(&live.At(i), sorted[static_cast<size_t>(i)]) << "down, line " << i;
    for (int i = n - 1; i >= 0; --i)
      ASSERT_EQ(&live.At(i), sorted[static_cast<size_t>(i)]) << "up, line " << i;
    // Jumps, a few steps after each, as a page is drawn after a move; and
    // the focused line asked for between.
    for (int jump = 0; jump < 200; ++jump) {
      int at = static_cast<int>(random() % static_cast<unsigned>(n));
      int focused = static_cast<int>(random() % static_cast<unsigned>(n));
      for (int i = at; i < std::min(n, at + 5); ++i) {
        ASSERT_EQ(&live.At(i), sorted[static_cast<size_t>(i)]) << "line " << i;
        ASSERT_EQ(&live.At(focused), sorted[static_cast<size_t>(focused)]);
      }
    }
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(live.IndexOf(*sorted[static_cast<size_t>(i)]), i);
      ASSERT_EQ(&live.At(i), sorted[static_cast<size_t>(i)]);
    }
    // What a stop keeps, copied in pieces as the walk's threads do.
    TKeptLines kept = live.Kept();
    ASSERT_EQ(kept.Count, sorted.size());
    std::vector<tv::TObject*> copied(kept.Count);
    for (size_t at = 0; at < kept.Count;) {
      size_t end = std::min(kept.Count, at + 1 + random() % 700);
      // Into blocks of any size, the last one shorter.
      size_t width = 1 + random() % 60;
      std::vector<tv::TObject**> blocks;
      for (size_t b = at; b < end; b += width)
        blocks.push_back(copied.data() + b);
      kept.Put(at, end, width, blocks.data());
      at = end;
    }
    for (size_t i = 0; i < sorted.size(); ++i)
      ASSERT_EQ(copied[i], sorted[i]) << "kept line " << i;
  }
  EXPECT_GE(most, 4u);
}

// Once the search's own list has taken over, the live list's lines go back
// to the heap without waiting for the live list itself to go.
TEST(TLiveList, ReleasedItGivesEveryLineBackWhileItStillStands) {
  Batches input(13, 20000);
  std::vector<TFileEntry*> all = input.All();
  // Released as the search ends, and after a stop first.
  for (bool stopped : {false, true}) {
    std::int64_t before = dos::HeapHeld();
    TLiveList live(std::chrono::milliseconds(1));
    live.Start();
    live.Add(all);
    TakeUntilShown(live, all.size());
    std::int64_t shown = dos::HeapHeld() - before;
    EXPECT_GE(shown, static_cast<std::int64_t>(all.size() * sizeof(TLiveList::Record)));
    if (stopped) {
      live.Stop();
      EXPECT_EQ(live.Count(), static_cast<int>(all.size()));
    }
    live.Release();
    EXPECT_EQ(live.Count(), 0);
    EXPECT_FALSE(live.Take());
    // What stays is the thread's own few bytes, not a line's worth each.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (dos::HeapHeld() - before >= static_cast<std::int64_t>(all.size()) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_LT(dos::HeapHeld() - before, static_cast<std::int64_t>(all.size())) << stopped;
  }
}

// Lines pile up only so far before the merging thread takes them, refresh
// due or not: what waits never takes much room.
TEST(TLiveList, ManyLinesWaitingAreTakenBeforeTheRefreshIsDue) {
  Batches input(17, 70000);
  std::vector<TFileEntry*> all = input.All();
  TLiveList live(std::chrono::hours(1));
  live.Start();
  for (size_t at = 0; at < all.size(); at += 4096)
    live.Add(
        std::span<TFileEntry* const>(all.data() + at, std::min<size_t>(4096, all.size() - at)));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!live.Take() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_GT(live.Count(), 0);
  EXPECT_EQ(Shown(live), Sorted(input.entries, static_cast<size_t>(live.Count())));
}

// The lines a walk's one thread asks for at its end: every line handed
// on, in order, copied in any pieces; none when a line is missing, the
// live list fell behind or was stopped, or the walk is.
TEST(TLiveList, WholeGivesEveryLineHandedOnInOrderOrNone) {
  Batches input(19, 30000);
  std::vector<TFileEntry*> all = input.All();
  std::vector<const TFileEntry*> sorted = Sorted(input.entries, all.size());
  auto copied = [](const TKeptLines& lines, size_t cut) {
    std::vector<tv::TObject*> into(lines.Count);
    // Two pieces, each into blocks of 1000.
    for (auto [begin, end] : {std::pair<size_t, size_t>{0, cut}, {cut, lines.Count}}) {
      std::vector<tv::TObject**> blocks;
      for (size_t at = begin; at < end; at += 1000)
        blocks.push_back(into.data() + at);
      lines.Put(begin, end, 1000, blocks.data());
    }
    std::vector<const TFileEntry*> entries;
    for (tv::TObject* line : into)
      entries.push_back(static_cast<const TFileEntry*>(line));
    return entries;
  };
  std::atomic<bool> walkStopped{false};
  // Taken only when asked, or as the batches come (many runs).
  for (auto every : {std::chrono::milliseconds(3600000), std::chrono::milliseconds(1)}) {
    TLiveList live(every);
    live.Start();
    for (const auto& batch : input.batches) {
      live.Add(batch);
      if (every.count() == 1 && batch.size() % 7 == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    TKeptLines whole = live.Whole(all.size(), walkStopped);
    ASSERT_EQ(whole.Count, all.size()) << every.count();
    EXPECT_EQ(copied(whole, 12345), sorted) << every.count();
    live.Release();
  }
  {
    TLiveList live;
    live.Start();
    live.Add(all);
    EXPECT_EQ(live.Whole(all.size() + 1, walkStopped).Count, 0u);
  }
  {
    // Lines shown, then some dropped for want of room: it is behind, and
    // what it shows is not all, whatever its count.
    TLiveList live(std::chrono::milliseconds(1));
    live.Start();
    live.Add(all);
    TakeUntilShown(live, all.size());
    std::int64_t limit = dos::HeapLimit();
    dos::SetHeapLimit(dos::HeapHeld() + 1024);
    live.Add(all);
    dos::SetHeapLimit(limit);
    ASSERT_TRUE(live.Behind());
    EXPECT_EQ(live.Whole(all.size(), walkStopped).Count, 0u);
    EXPECT_EQ(live.Whole(2 * all.size(), walkStopped).Count, 0u);
  }
  {
    TLiveList live;
    live.Start();
    live.Add(all);
    live.Stop();
    EXPECT_EQ(live.Whole(all.size(), walkStopped).Count, 0u);
  }
  {
    TLiveList live;
    live.Start();
    live.Add(all);
    walkStopped = true;
    EXPECT_EQ(live.Whole(all.size(), walkStopped).Count, 0u);
  }
}

}  // namespace
