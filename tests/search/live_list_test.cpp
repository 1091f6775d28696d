// The live list: whatever moment the screen takes it, it is the sorted
// list of the entries handed on until some moment, never a mix; in the
// end it is the whole sorted list, ties included.
#include "search/live_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dos/heap.h"
#include "search/entry_order.h"
#include "search/file_entry.h"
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
  for (unsigned seed : {1u, 2u, 3u}) {
    Batches input(seed, 6000);
    TLiveList live;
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
  std::vector<TFileEntry*> all;
  for (const auto& e : input.entries)
    all.push_back(e.get());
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

}  // namespace
