/*
 * Builds file lists with Insert and checks the order that comes out, as printed lines or as the
 * entry pointers themselves. The order rests on Compare, which never answers "equal", so a
 * newcomer lands ahead of the entries it ties with, and neither Search nor IndexOf finds anything.
 * The lists take over the entries inserted into them. The last test also hands a list a whole
 * arena and a block of entries, and measures the heap before and after.
 */
#include "search/order/file_collection.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "search/order/date_text.h"
#include "search/order/file_entry.h"
#include "search/walk/entry_arena.h"
#include "support/entry_lines.h"
#include "support/file_entries.h"

namespace {

// The caller owns the result: either a list takes it over through Insert, or the test holds it in
// a unique_ptr.
TFileEntry* Entry(const std::string& name,
                  const std::string& dir,
                  dos::DateTime dt,
                  std::int64_t size = 0) {
  return new TFileEntry(name, dos::PackTime(dt), size, dir);
}

std::vector<std::string> Lines(const TFileCollection& c) {
  return EntryLines(c, EntryForm::Shown);
}

TEST(TFileEntry, TakesNameDateSizeAndDirectory) {
  std::unique_ptr<TFileEntry> e(
      Entry("Report.TXT", "C:\\WORK\\", {2021, 7, 4, 9, 5, 30}, 5ll << 30));
  EXPECT_EQ(e->Name(), "Report.TXT");
  EXPECT_EQ(e->Dir(), "C:\\WORK\\");
  EXPECT_EQ(e->Time(), (dos::DateTime{2021, 7, 4, 9, 5, 30}));
  // 5ll << 30 is 5,368,709,120, past what 32 bits hold, so a size cut to 32 bits anywhere on the
  // way would show.
  EXPECT_EQ(e->Size, 5ll << 30);
  // The key stops at the minute: 2021, 07, 04, 09, 05, with the 30 seconds left out.
  EXPECT_EQ(SortKeyOf(*e), "202107040905");
  std::unique_ptr<TFileEntry> empty(Entry("", "", {1980, 1, 1, 0, 0, 0}));
  EXPECT_EQ(empty->Name(), "");
  EXPECT_EQ(empty->Dir(), "");
}

TEST(TFileCollection, SortsByNameThenNewestThenDirectory) {
  TFileCollection c(500, 100);
  const dos::DateTime t{2021, 3, 4, 5, 6, 8};
  // Names go by their bytes, not as a dictionary would have them: '.' (2E) is below '1' (31) and
  // 'B' (42), and '_' (5F) lies between 'Z' (5A) and 'a' (61). So "_A.TXT" comes after "Z.TXT" and
  // "a.txt" comes last.
  c.Insert(Entry("_A.TXT", "C:\\", t));
  c.Insert(Entry("A1.TXT", "C:\\", t));
  c.Insert(Entry("Z.TXT", "C:\\", t));
  c.Insert(Entry("ABC", "C:\\", t));
  c.Insert(Entry("AB", "C:\\", t));
  c.Insert(Entry("A.TXT", "C:\\", t));
  c.Insert(Entry("a.txt", "C:\\", t));
  // an older README in B, a newer one (a later minute) in A
  c.Insert(Entry("README.TXT", "C:\\B\\", {2020, 1, 1, 10, 0, 0}));
  c.Insert(Entry("README.TXT", "C:\\A\\", {2020, 1, 1, 10, 1, 0}));
  // the same minute, the seconds differing: by directory, a prefix first
  c.Insert(Entry("SAME.TXT", "C:\\B\\", {2020, 1, 1, 10, 0, 58}));
  // Were seconds counted, B (58) would come first, then A (30), then A\SUB (0). The expected order
  // is A, A\SUB, B.
  c.Insert(Entry("SAME.TXT", "C:\\A\\SUB\\", {2020, 1, 1, 10, 0, 0}));
  c.Insert(Entry("SAME.TXT", "C:\\A\\", {2020, 1, 1, 10, 0, 30}));
  EXPECT_EQ(Lines(c), (std::vector<std::string>{
                          "A.TXT 03/04/2021 05:06 C:\\",
                          "A1.TXT 03/04/2021 05:06 C:\\",
                          "AB 03/04/2021 05:06 C:\\",
                          "ABC 03/04/2021 05:06 C:\\",
                          "README.TXT 01/01/2020 10:01 C:\\A\\",
                          "README.TXT 01/01/2020 10:00 C:\\B\\",
                          "SAME.TXT 01/01/2020 10:00 C:\\A\\",
                          "SAME.TXT 01/01/2020 10:00 C:\\A\\SUB\\",
                          "SAME.TXT 01/01/2020 10:00 C:\\B\\",
                          "Z.TXT 03/04/2021 05:06 C:\\",
                          "_A.TXT 03/04/2021 05:06 C:\\",
                          "a.txt 03/04/2021 05:06 C:\\",
                      }));
}

TEST(TFileCollection, CompareNeverGivesZero) {
  std::unique_ptr<TFileEntry> a(Entry("X", "C:\\", {2020, 1, 1, 0, 0, 0}));
  std::unique_ptr<TFileEntry> b(Entry("X", "C:\\", {2020, 1, 1, 0, 0, 0}));
  TFileCollection c(1, 1);
  // A tie gives 1 whichever way round it is asked, and even for an entry against itself.
  EXPECT_EQ(c.Compare(a.get(), b.get()), 1);
  EXPECT_EQ(c.Compare(b.get(), a.get()), 1);
  EXPECT_EQ(c.Compare(a.get(), a.get()), 1);
  int index;
  c.Insert(Entry("X", "C:\\", {2020, 1, 1, 0, 0, 0}));
  // A search can only succeed on a zero from Compare, so it fails although an entry with the same
  // name, time and directory is in the list. For the same reason IndexOf gives -1 even for the
  // list's own entry.
  EXPECT_FALSE(c.Search(a.get(), index));
  EXPECT_EQ(c.IndexOf(c.At(0)), -1);
}

TEST(TFileCollection, FullTiesAreAllKeptTheLaterFirst) {
  TFileCollection c(500, 100);
  std::vector<TFileEntry*> inserted;
  for (int i = 0; i < 5; ++i) {
    inserted.push_back(Entry("SAME", "C:\\D\\", {2020, 1, 1, 0, 0, static_cast<uint16_t>(2 * i)}));
    c.Insert(inserted.back());
  }
  ASSERT_EQ(c.Count(), 5);
  // Each tie goes in front of those already there, so the last one made, inserted[4], stands at 0
  // and the first at 4.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(c.At(i), inserted[4 - i]);
}

TEST(TFileCollection, OrderDoesNotDependOnTheOrderOfInsertionBeyondFullTies) {
  // Returns the lines as strings, since the list and the entries it owns are gone when the lambda
  // returns.
  auto build = [](bool reversed) {
    TFileCollection c(500, 100);
    std::vector<std::string> dirs = {"C:\\B\\", "C:\\A\\"};
    if (reversed)
      std::swap(dirs[0], dirs[1]);
    for (const std::string& dir : dirs)
      c.Insert(Entry("N.TXT", dir, {2020, 5, 5, 5, 5, 0}));
    return Lines(c);
  };
  EXPECT_EQ(build(false), build(true));
}

// Realistic names, many of them alike, dates in few distinct minutes and
// few directories, so that full ties are frequent: the collection must put
// every entry exactly where the plain binary-search insertion into a
// shifted pointer array puts it.
TEST(TFileCollection, OrderIsThatOfPlainBinaryInsertion) {
  // 9 names, 4 directories and 3 minutes make 108 different keys for 6000 entries, so each key
  // comes up some 55 times.
  std::mt19937 random(7);
  const char* names[] = {"README.TXT", "readme.txt", "main.cpp", "Makefile",
                         "a.txt",      "A.TXT",      "notes.md", "\xc3\xa9t\xc3\xa9.txt",
                         "x"};
  const char* dirs[] = {"C:\\", "C:\\SRC\\", "C:\\SRC\\UTIL\\", "D:\\X\\"};
  TFileCollection c(500, 100);
  // Holds the same pointers as c without owning them; c stays alive until the last comparison.
  std::vector<TFileEntry*> naive;
  for (int i = 0; i < 6000; ++i) {
    auto minute = static_cast<std::uint16_t>(random() % 3);
    auto second = static_cast<std::uint16_t>(2 * (random() % 30));
    TFileEntry* e = Entry(names[random() % std::size(names)], dirs[random() % std::size(dirs)],
                          {2021, 1, 1, 12, minute, second});
    c.Insert(e);
    int low = 0;
    int high = static_cast<int>(naive.size()) - 1;
    while (low <= high) {
      int middle = (low + high) / 2;
      // A tie gives 1 and moves high down, so low ends at the first entry not before e. With three
      // ties, middle is 1, then 0, high becomes -1, and e goes in at 0.
      if (c.Compare(naive[middle], e) < 0)
        low = middle + 1;
      else
        high = middle - 1;
    }
    naive.insert(naive.begin() + low, e);
  }
  ASSERT_EQ(c.Count(), static_cast<int>(naive.size()));
  for (int i = 0; i < c.Count(); ++i)
    ASSERT_EQ(c.At(i), naive[i]) << i;
}

}  // namespace

// A list gives back all it held, its arenas and the entries of its own,
// whichever way they came in.
TEST(TFileCollection, GivesBackEverythingItHeld) {
  for (bool ownToo : {false, true}) {
    std::int64_t before = dos::HeapHeld();
    {
      TFileCollection list(500, 100);
      TEntryArena arena;
      TEntryDir dir{nullptr, "C:\\", 3, 0, 0};
      std::vector<tv::TObject*> block;
      // The block is appended as it stands, not sorted: F2999 is looked for at 2999 below, though
      // by its bytes "F999" would come last.
      for (int i = 0; i < 3000; ++i)
        block.push_back(TFileEntry::Make(arena, "F" + std::to_string(i), 0, i, &dir));
      list.ReserveArenas(1);
      // The entries were made in this arena and the block points into it, so the list must hold
      // the arena for as long as it holds the block.
      list.AdoptArena(std::move(arena));
      list.AppendBlock(std::move(block));
      // 'Z' is above 'F', so this entry goes in after the whole block and leaves F2999 at 2999.
      if (ownToo)
        list.Insert(Entry("ZZ.TXT", "C:\\OWN\\", {2020, 1, 1, 0, 0, 0}, 7));
      ASSERT_EQ(list.Count(), ownToo ? 3001 : 3000);
      EXPECT_EQ(static_cast<TFileEntry*>(list.At(2999))->Name(), "F2999");
      // At least 120,000 bytes must be counted while the list stands; otherwise the equality after
      // the scope could hold without anything having been given back.
      EXPECT_GT(dos::HeapHeld(), before + 3000 * 40);
    }
    EXPECT_EQ(dos::HeapHeld(), before) << ownToo;
  }
}
