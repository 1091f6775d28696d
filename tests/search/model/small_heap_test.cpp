// A small heap is shared by the search's threads, not eaten by them: the
// threads and their arenas follow the heap that is left, so that more
// threads never keep fewer entries than one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>

#include "dos/heap.h"
#include "search/model/file_search.h"
#include "search/walk/walk_descriptors.h"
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
