// A small heap is shared by the search's threads, not eaten by them: the
// threads and their arenas follow the heap that is left, so that more
// threads never keep fewer entries than one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "search/model/file_search.h"
#include "search/order/entry_order.h"
#include "search/order/file_entry.h"
#include "search/walk/walk_descriptors.h"
#include "support/entry_lines.h"
#include "support/temp_tree.h"

namespace {

TEST(SmallHeap, MoreThreadsNeverKeepFewerEntriesThanOne) {
  TempTree tree(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  for (int d = 0; d < 100; ++d) {
    std::string dir = "D" + std::to_string(d);
    tree.Dir(dir);
    for (int f = 0; f < 400; ++f)
      tree.File(dir + "/FILE_" + std::to_string(f) + ".TXT");
  }
  tree.MountAsC();
  const std::int64_t limit = dos::HeapLimit();
  // With QUARVEL_HEAP=256K, the least, the program holds about 100K when
  // a search begins; and a few sizes up from there.
  for (std::int64_t free : {150ll << 10, 400ll << 10, 1ll << 20, 2ll << 20}) {
    int one = 0;
    for (int threads : {1, 2, 5, 12}) {
      TParallelWalk::Options options;
      options.Threads = threads;
      dos::SetHeapLimit(dos::HeapHeld() + free);
      TSearchResult result = RunFileSearch("C:\\*.TXT", {}, options);
      dos::SetHeapLimit(limit);
      if (threads == 1)
        one = result.Count;
      EXPECT_TRUE(result.Problems.OutOfMemory) << free << " free, " << threads << " threads";
      EXPECT_GT(result.Count, 0) << free << " free, " << threads << " threads";
      // Within a hundredth: between two searches the rest of the program
      // may hold a few bytes more or less (the table of mounts, read again
      // when it changes), and on a full heap a few bytes are an entry.
      EXPECT_GE(result.Count, one - one / 100) << free << " free, " << threads << " threads";
    }
  }
}

// The heap running out at any moment stops the search, and every entry
// placed until then is listed, in order: as many lines as entries were
// made, each a line of the whole list, none twice; the search says the
// heap ran out whenever it did not list them all.
TEST(SmallHeap, RunningOutListsEveryEntryPlacedInOrder) {
  TempTree tree(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  static const char* const kNames[] = {"a.txt", "README.TXT", "file_name_%.TXT", "Z%.TXT"};
  for (int d = 0; d < 40; ++d) {
    std::string dir = "D" + std::to_string(d % 7) + "/S" + std::to_string(d);
    tree.Dir("D" + std::to_string(d % 7));
    tree.Dir(dir);
    for (int f = 0; f < 250; ++f) {
      std::string name = kNames[f % 4];
      if (size_t at = name.find('%'); at != std::string::npos)
        name.replace(at, 1, std::to_string(f));
      tree.File(dir + "/" + name);
    }
  }
  tree.MountAsC();
  TSearchResult whole = RunFileSearch("C:\\*.TXT");
  ASSERT_FALSE(whole.Problems.OutOfMemory);
  std::vector<std::string> all = EntryLines(whole.Files.get(), EntryForm::Exact);
  whole = TSearchResult();
  const std::set<std::string> known(all.begin(), all.end());
  const std::int64_t limit = dos::HeapLimit();
  int cutShort = 0;
  for (std::int64_t free = 160 << 10; free <= 2 << 20; free += free / 3) {
    for (int threads : {1, 3}) {
      SCOPED_TRACE(std::to_string(free) + " free, " + std::to_string(threads) + " threads");
      TParallelWalk::Options options;
      options.Threads = threads;
      dos::SetHeapLimit(dos::HeapHeld() + free);
      TSearchResult result;
      std::uint64_t found = 0;
      {
        TFileSearch search("C:\\*.TXT", options);
        if (search.Begin()) {
          search.Start();
          while (!search.Walked())
            search.Wait(5);
          found = search.Found();
          result = search.Finish();
        }
      }
      dos::SetHeapLimit(limit);
      ASSERT_TRUE(result.Files);
      std::vector<std::string> lines = EntryLines(result.Files.get(), EntryForm::Exact);
      EXPECT_EQ(lines.size(), found);
      EXPECT_EQ(result.Problems.OutOfMemory, lines.size() < all.size());
      if (!lines.empty() && lines.size() < all.size())
        ++cutShort;
      for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(known.count(lines[i]), 1u) << lines[i];
        if (i > 0) {
          ASSERT_TRUE(EntryBefore(
              *static_cast<const TFileEntry*>(result.Files->At(static_cast<int>(i - 1))),
              *static_cast<const TFileEntry*>(result.Files->At(static_cast<int>(i)))))
              << i;
        }
      }
    }
  }
  // Many of the sizes run out part of the way.
  EXPECT_GE(cutShort, 6);
}

// Each file the text search opens is closed again, also when the heap
// runs out between its open and its read (the reading buffer is made then).
TEST(SmallHeap, ASearchInsideFilesThatRunsOutLeavesNoFileOpen) {
  TempTree tree(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  for (int d = 0; d < 4; ++d) {
    std::string dir = "D" + std::to_string(d);
    tree.Dir(dir);
    for (int f = 0; f < 100; ++f)
      tree.File(dir + "/F" + std::to_string(f) + ".TXT", f % 3 == 0 ? "a needle" : "hay");
  }
  tree.MountAsC();
  TSearchOptions o;
  o.Containing = {"needle", false, false};
  // A size to look at first: the text search then opens each file itself,
  // not the walk (which opens them to stat them where the text comes
  // first).
  o.MinSize = 1;
  // The table of mounts stays open once read, to be read again only when
  // it changes: a first search opens it.
  ASSERT_GT(RunFileSearch("C:\\*.TXT", {}, {}, o).Count, 0);
  const std::int64_t limit = dos::HeapLimit();
  bool ranOut = false;
  for (std::int64_t free = 100 << 10; free <= (4ll << 20); free += free / 4) {
    for (int threads : {1, 4}) {
      TParallelWalk::Options options;
      options.Threads = threads;
      int before = TDescriptorBudget::OpenNow();
      dos::SetHeapLimit(dos::HeapHeld() + free);
      TSearchResult result = RunFileSearch("C:\\*.TXT", {}, options, o);
      dos::SetHeapLimit(limit);
      ranOut = ranOut || result.Problems.OutOfMemory;
      EXPECT_EQ(TDescriptorBudget::OpenNow(), before) << free << " free, " << threads << " threads";
    }
  }
  EXPECT_TRUE(ranOut) << "no heap small enough to run out";
}

}  // namespace
