// The index file: a refresh killed at any moment leaves an index that
// opens and answers exactly; readers go on while another refreshes; a
// file that is missing, unreadable, damaged or from another version is
// told and the disk walked, nothing lost.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "search/index/index_builder.h"
#include "search/index/index_format.h"
#include "search/index/index_place.h"
#include "search/index/index_writer.h"
#include "search/model/file_search.h"
#include "search/model/index_refresh.h"
#include "support/index_search.h"
#include "support/scoped_env.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace {

using testing_support::ScopedEnv;

void MakeTree(TempTree& t, int dirs) {
  t.Dir("TOP");
  for (int d = 0; d < dirs; ++d) {
    std::string dir = "TOP/D" + std::to_string(d);
    t.Dir(dir);
    for (int f = 0; f < 30; ++f)
      t.File(dir + "/F" + std::to_string(f) + (f % 3 == 0 ? ".TXT" : ".c"), "x");
  }
}

// The path goes to the shell between single quotes, so it must hold none itself. The ASSERT ends
// this helper, not the test that called it.
void RemoveFolder(const std::string& folder) {
  std::string command = "rm -rf '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

// Counts the names ending in .new in the folder, the mark of a writing that was not finished. The
// count goes through a file beside the folder, not inside it, so that the listing stays as it was.
// Returns -1 when the shell could not be started.
int Leftovers(const std::string& folder) {
  int n = 0;
  std::string command = "ls -a '" + folder + "' | grep -c '\\.new$' > '" + folder + ".count'";
  // A status above zero is no failure here: grep exits with 1 when it counts no match, which is
  // the result the tests hope for.
  if (std::system(command.c_str()) < 0)
    return -1;
  std::ifstream in(folder + ".count");
  in >> n;
  unlink((folder + ".count").c_str());
  return n;
}

TEST(IndexFile, ARefreshKilledAtAnyMomentLeavesAnIndexThatAnswersExactly) {
  TempTree tree;
  MakeTree(tree, 60);
  // The index lies beside the tree, not in it, so writing it does not change a directory that is
  // being indexed.
  std::string folder = tree.Root() + "-index";
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  std::string file = IndexFileFor(folder, tree.Root());
  // The fixed seed repeats the same delays from run to run; where in the refresh a kill lands
  // still depends on the machine.
  std::mt19937 rng(28);
  int changed = 0;
  for (int round = 0; round < 12; ++round) {
    // The tree changes between refreshes, so that old and new differ.
    tree.File("TOP/D" + std::to_string(round) + "/NEW" + std::to_string(round) + ".TXT");
    ++changed;
    // The child refreshes in an endless loop and ends only by the kill. It must not leave the
    // loop, or it would go on with the test's own checks as a second process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        TIndexRefreshed again;
        RefreshIndex(folder, tree.Root(), again, 2, 0);
      }
    }
    // Anywhere from before the walk to the middle of the writing.
    usleep(std::uniform_int_distribution<unsigned>(0, 40000)(rng));
    // SIGKILL cannot be caught, so no cleanup of the child runs. The waitpid after it makes sure
    // the child is gone before the index is opened, so what is checked is what the kill left and
    // not a file still being written.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    TIndexStore::TOpened opened;
    std::string why;
    EXPECT_NE(TIndexStore::Open(file, opened, why), nullptr) << "round " << round << ": " << why;
    WaitForNextClockStep(folder);
    tree.MountAsC();
    ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
    // Without an index file the search walks the disk, and that list is the measure. The second
    // search takes the same mask through the index, with TOP as the place of the current directory
    // below the indexed root.
    TListed walked = SearchHere("*.TXT", false, 2);
    TListed indexed = SearchHere("*.TXT", false, 2, file, "TOP");
    EXPECT_EQ(Text(indexed), Text(walked)) << "round " << round;
    // The drives are taken away at the end of the round because the next one mounts the tree
    // again.
    dos::MountDrives({});
  }
  EXPECT_EQ(changed, 12);
  // What the killed refreshes left beside the index goes with the next.
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  EXPECT_EQ(Leftovers(folder), 0);
  RemoveFolder(folder);
}

// The tree stays unchanged throughout, so one walk made at the start is the right answer for every
// read, whichever refresh's index it happens to open.
TEST(IndexFile, ReadersGoOnWhileAnotherRefreshes) {
  TempTree tree;
  MakeTree(tree, 30);
  std::string folder = tree.Root() + "-index";
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  std::string file = IndexFileFor(folder, tree.Root());
  WaitForNextClockStep(folder);
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
  TListed walked = SearchHere("*.*", false, 2);
  std::atomic<bool> refreshing{true};
  std::atomic<int> refreshes{0};
  std::thread refresher([&] {
    for (int i = 0; i < 15; ++i) {
      TIndexRefreshed again;
      if (RefreshIndex(folder, tree.Root(), again, 2, 0))
        ++refreshes;
    }
    refreshing = false;
  });
  int reads = 0;
  std::string first;
  // The second condition gives at least one read even when the refresher is through before the
  // loop begins.
  while (refreshing || reads == 0) {
    TListed indexed = SearchHere("*.*", false, 2, file, "TOP");
    // A mismatch is stored and judged after the join, and the first one is kept, as later ones
    // would say little more. A fatal check in this loop would leave the function with the thread
    // still joinable, which ends the program.
    if (!(indexed == walked) && first.empty())
      first = Text(indexed);
    ++reads;
  }
  refresher.join();
  EXPECT_EQ(first, "");
  EXPECT_EQ(refreshes.load(), 15);
  EXPECT_GT(reads, 0);
  RemoveFolder(folder);
}

// Uses the inode to tell whether the index was replaced: the same number means the old file still
// stands under its name, another number that a new file has taken its place.
TEST(IndexFile, AWritingStoppedPartWayLeavesTheOldIndexAndNothingBesideIt) {
  TempTree tree;
  MakeTree(tree, 5);
  std::string folder = tree.Root() + "-index";
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  std::string file = IndexFileFor(folder, tree.Root());
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  TIndexStore::TOpened opened;
  std::string why;
  std::shared_ptr<const TIndexStore> store = TIndexStore::Open(file, opened, why);
  ASSERT_NE(store, nullptr) << why;
  TIndexListing changed;
  changed.Path = "TOP";
  AppendIndexName(changed.Names, "ONLY.TXT", DT_REG);
  // The count is kept by hand beside the names, since AppendIndexName is handed the name buffer
  // alone and cannot raise it.
  changed.EntryCount = 1;
  // The flag is set before the writing starts, so the stop does not depend on timing.
  std::atomic<bool> cancel{true};
  std::string error;
  EXPECT_FALSE(WriteIndex(file, tree.Root(), 0, store.get(), {&changed}, error, &cancel));
  EXPECT_EQ(error, "stopped");
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Leftovers(folder), 0);
  // Not stopped, the same update replaces it.
  cancel = false;
  EXPECT_TRUE(WriteIndex(file, tree.Root(), 0, store.get(), {&changed}, error, &cancel)) << error;
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  RemoveFolder(folder);
}

// Encodes a list of awkward names with the chosen endings and walks it back. The table mixes names
// that lose their ending with those that must keep it: directories, links, a name that is all
// ending, and an ending in other letters.
TEST(IndexFile, NamesLeaveTheirCommonEndingsOutAndComeBackWhole) {
  struct Named {
    std::string name;
    unsigned char type;
  };
  const std::string longStem(40, 'x');
  const std::vector<Named> names = {
      {".", DT_DIR},
      {"..", DT_DIR},
      {"a.TXT", DT_REG},
      {".TXT", DT_REG},                         // no stem: kept whole
      {longStem + ".TXT", DT_REG},              // a stem too long for one byte
      {std::string(32, 's') + ".TXT", DT_REG},  // the longest that is
      {std::string(250, 'n') + ".TXT", DT_REG},
      {"dir.TXT", DT_DIR},  // only a file's ending is left out
      {"link.TXT", DT_LNK},
      {"b.txt", DT_REG},  // another ending: letters compare as they are
      {"c.c", DT_REG},
      {"d.TXT.c", DT_REG},
      {"e.", DT_REG},
      {std::string(120, 'p'), DT_REG},
      {std::string(200, 'q'), DT_REG},
  };
  std::string plain;
  for (const Named& n : names)
    ASSERT_TRUE(AppendIndexName(plain, n.name, n.type)) << n.name;
  // Enough of both endings for them to be chosen.
  std::string many;
  // These give 200 files of each ending, far more than the names above have of any other, so .txt
  // with its single file is not among those chosen.
  for (int i = 0; i < 200; ++i) {
    AppendIndexName(many, "F" + std::to_string(i) + ".TXT", DT_REG);
    AppendIndexName(many, "G" + std::to_string(i) + ".c", DT_REG);
  }
  TIndexSuffixes suffixes = ChooseIndexSuffixes({plain, many});
  ASSERT_EQ(suffixes.Count, 2u);
  EXPECT_EQ(suffixes.Of(0), ".TXT");
  EXPECT_EQ(suffixes.Of(1), ".c");
  std::string encoded;
  EncodeIndexNames(plain, suffixes, encoded);
  // Four files lose .TXT: three save all 4 bytes, and one saves 3 because its longer stem costs a
  // byte more. c.c and d.TXT.c save 2 each by losing .c. That makes 12 + 3 + 4 = 19 bytes; the
  // other names keep their size.
  EXPECT_EQ(encoded.size(), plain.size() - 4 * 3 - 3 - 2 * 2);
  TIndexNames walk(encoded, &suffixes);
  TIndexEntry entry;
  size_t i = 0;
  for (; walk.Next(entry); ++i) {
    ASSERT_LT(i, names.size());
    // An entry hands its name over in two parts, and they must be joined to get the name the host
    // knows.
    EXPECT_EQ(std::string(entry.Stem) + std::string(entry.Suffix), names[i].name);
    EXPECT_EQ(entry.Type, names[i].type) << names[i].name;
  }
  // Next returns false at the end and at damage alike, so Damaged has to be asked to tell the two
  // apart. The count after it shows that the walk reached the last name.
  EXPECT_FALSE(walk.Damaged());
  EXPECT_EQ(i, names.size());
  // Without the suffixes, names that use them are damage, never a guess.
  TIndexNames bare(encoded);
  while (bare.Next(entry)) {
  }
  EXPECT_TRUE(bare.Damaged());
}

// Changes bytes in place, so the file keeps its inode and, when the bytes fit inside it, its
// length. A negative `at` counts from the end: -20 starts at the twentieth byte from the last. The
// file must exist, as "r+b" does not create one.
void Overwrite(const std::string& file, long at, const std::string& bytes) {
  FILE* f = std::fopen(file.c_str(), "r+b");
  std::fseek(f, at, at < 0 ? SEEK_END : SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Gives 0 when the file cannot be examined, so a missing index does not compare equal to one noted
// earlier.
ino_t InodeOf(const std::string& file) {
  struct stat st {};
  return stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool Exists(const std::string& file) {
  return access(file.c_str(), F_OK) == 0;
}

// A directory's listing as a search reads it afresh: its stat, and its
// entries in the order the host gives them.
TIndexListing ListingOf(const std::string& root, const std::string& rel) {
  TIndexListing listing;
  listing.Path = rel;
  std::string path = root + "/" + rel;
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0);
  // The stat is taken before the entries are read. A name added in between then leaves the listing
  // with an older stamp than the directory has, not with a new stamp on a list that lacks the
  // name.
  SetListingStat(listing, st, 0);
  DIR* dir = opendir(path.c_str());
  EXPECT_NE(dir, nullptr);
  // The entries "." and ".." are not filtered out; they go into the names and the count like the
  // others.
  while (dirent* e = readdir(dir)) {
    AppendIndexName(listing.Names, e->d_name, e->d_type);
    ++listing.EntryCount;
  }
  closedir(dir);
  return listing;
}

// Follows the side file through its life: two changed directories make it, a third joins them, a
// damaged byte makes it unusable, and a refresh of the index ends it. After each step the list
// must still be the walk's, while Afresh, the inode and Fresh() show by which way it came.
TEST(IndexFile, ASearchKeepsWhatItReadAfreshBesideTheIndexUntilARefresh) {
  TempTree tree;
  MakeTree(tree, 20);
  std::string folder = tree.Root() + "-index";
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  std::string file = IndexFileFor(folder, tree.Root());
  std::string fresh = IndexFreshFile(file);
  ino_t built = InodeOf(file);
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
  // The waits stand on both sides of the change. The first sets the new directory times apart from
  // those the index recorded; the second lets them grow old enough for the fresh listings to be
  // relied on, without which the later search could not count 0 read afresh.
  WaitForNextClockStep(folder);
  tree.File("TOP/D3/SINCE.TXT");
  tree.File("TOP/D7/SINCE.TXT");
  WaitForNextClockStep(folder);
  TListed walked = SearchHere("*.TXT", false, 2);
  TListed indexed = SearchHere("*.TXT", false, 2, file, "TOP");
  EXPECT_EQ(Text(indexed), Text(walked));
  EXPECT_EQ(indexed.Afresh, 2u);
  // Only what changed was written, beside the index.
  EXPECT_EQ(InodeOf(file), built);
  EXPECT_TRUE(Exists(fresh));
  TIndexStore::TOpened opened;
  std::string why;
  std::shared_ptr<const TIndexStore> store = TIndexStore::Open(file, opened, why);
  ASSERT_NE(store, nullptr) << why;
  EXPECT_EQ(store->Fresh().size(), 2u);
  TListed again = SearchHere("*.TXT", false, 2, file, "TOP");
  EXPECT_EQ(Text(again), Text(walked));
  EXPECT_EQ(again.Afresh, 0u);
  // Another change joins those beside the index.
  tree.File("TOP/D9/SINCE.TXT");
  WaitForNextClockStep(folder);
  walked = SearchHere("*.TXT", false, 2);
  EXPECT_EQ(Text(SearchHere("*.TXT", false, 2, file, "TOP")), Text(walked));
  store = TIndexStore::Open(file, opened, why);
  ASSERT_NE(store, nullptr) << why;
  // D3 and D7 were kept from the first search and D9 is new, so the side file written now must
  // carry the old listings along with the new one.
  EXPECT_EQ(store->Fresh().size(), 3u);
  EXPECT_EQ(InodeOf(file), built);
  // A damaged one is left unread: those directories are read afresh.
  std::string whole = folder + "/whole";
  // The copy keeps mode and times with -p and lies in the index folder, so that the rename which
  // brings it back stays within one file system.
  ASSERT_EQ(std::system(("cp -p '" + fresh + "' '" + whole + "'").c_str()), 0);
  Overwrite(fresh, -3, "\x7f");
  store = TIndexStore::Open(file, opened, why);
  ASSERT_NE(store, nullptr) << why;
  // Damage beside the index does not spoil the index itself: it still opens, just without fresh
  // listings.
  EXPECT_FALSE(store->HasFresh());
  TListed unkept = SearchHere("*.TXT", false, 2, file, "TOP", nullptr, {0, false});
  EXPECT_EQ(Text(unkept), Text(walked));
  // D3, D7 and D9 differ from what the index recorded, and nothing usable lies beside it, so these
  // three directories are read from the disk.
  EXPECT_EQ(unkept.Afresh, 3u);
  ASSERT_EQ(rename(whole.c_str(), fresh.c_str()), 0);
  // The side file of an index written since is not this one's: a refresh
  // takes it away, and one put back is left unread.
  std::string kept = folder + "/kept";
  ASSERT_EQ(std::system(("cp -p '" + fresh + "' '" + kept + "'").c_str()), 0);
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  EXPECT_FALSE(Exists(fresh));
  ASSERT_EQ(rename(kept.c_str(), fresh.c_str()), 0);
  // The side file put back is whole, yet it was made for the index before the refresh. Its
  // listings must not be laid over the newer index, so the store opens as if there were none.
  store = TIndexStore::Open(file, opened, why);
  ASSERT_NE(store, nullptr) << why;
  EXPECT_FALSE(store->HasFresh());
  EXPECT_EQ(Text(SearchHere("*.TXT", false, 2, file, "TOP", nullptr, {0, false})), Text(walked));
  dos::MountDrives({});
  RemoveFolder(folder);
}

// Ten directories change (D0, D2 up to D18) and the limit for the side file is set to 0, so this
// one search must write the index anew. The changed inode and the absent side file show it, and
// the next search finds nothing to read afresh.
TEST(IndexFile, WhatIsKeptBesideTheIndexGoesIntoItOnceItGrowsLarge) {
  TempTree tree;
  MakeTree(tree, 20);
  std::string folder = tree.Root() + "-index";
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  std::string file = IndexFileFor(folder, tree.Root());
  ino_t built = InodeOf(file);
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
  WaitForNextClockStep(folder);
  for (int d = 0; d < 20; d += 2)
    tree.File("TOP/D" + std::to_string(d) + "/SINCE.TXT");
  WaitForNextClockStep(folder);
  TListed walked = SearchHere("*.*", false, 2);
  TIndexTweaks small;
  small.FreshMost = 0;
  EXPECT_EQ(Text(SearchHere("*.*", false, 2, file, "TOP", nullptr, small)), Text(walked));
  EXPECT_NE(InodeOf(file), built);
  EXPECT_FALSE(Exists(IndexFreshFile(file)));
  TListed again = SearchHere("*.*", false, 2, file, "TOP");
  EXPECT_EQ(Text(again), Text(walked));
  EXPECT_EQ(again.Afresh, 0u);
  dos::MountDrives({});
  RemoveFolder(folder);
}

TEST(IndexFile, ASideFileKilledAtAnyMomentLeavesAnIndexThatAnswersExactly) {
  TempTree tree;
  MakeTree(tree, 40);
  std::string folder = tree.Root() + "-index";
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  std::string file = IndexFileFor(folder, tree.Root());
  ino_t built = InodeOf(file);
  // Mounted once before the loop: the children inherit the drive and the current directory through
  // fork, so their searches need no setup of their own.
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
  std::mt19937 rng(3);
  for (int round = 0; round < 12; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each search reads afresh the directory just changed, and writes
      // the side file again (as a program's search would: the change is
      // too recent to trust, so it stays one to read afresh).
      for (int i = 0;; ++i) {
        // The round and the step are both in the name, so each pass adds a new file and changes
        // its directory. In round 2 the first pass makes K2_0.TXT in D14, the next K2_1.TXT in
        // D15, and after D39 it goes on at D0.
        tree.File("TOP/D" + std::to_string((round * 7 + i) % 40) + "/K" + std::to_string(round) +
                  "_" + std::to_string(i) + ".TXT");
        TIndexTweaks program;
        program.RacyWindowNs = kIndexRacyWindowNs;
        SearchHere("*.TXT", false, 2, file, "TOP", nullptr, program);
      }
    }
    usleep(std::uniform_int_distribution<unsigned>(0, 40000)(rng));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    TIndexStore::TOpened opened;
    std::string why;
    EXPECT_NE(TIndexStore::Open(file, opened, why), nullptr) << "round " << round << ": " << why;
    WaitForNextClockStep(folder);
    TListed walked = SearchHere("*.TXT", false, 2);
    // This search may find directories whose side file record the kill prevented. It reads them
    // from the disk and keeps them, which is what lets the search after it count 0.
    EXPECT_EQ(Text(SearchHere("*.TXT", false, 2, file, "TOP")), Text(walked)) << "round " << round;
    // Now what was read afresh is old enough to be replayed from beside.
    TListed again = SearchHere("*.TXT", false, 2, file, "TOP");
    EXPECT_EQ(Text(again), Text(walked)) << "round " << round;
    EXPECT_EQ(again.Afresh, 0u) << "round " << round;
  }
  // The same inode after twelve rounds shows that the changes went beside the index and that the
  // index was not rewritten.
  EXPECT_EQ(InodeOf(file), built);
  dos::MountDrives({});
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  EXPECT_EQ(Leftovers(folder), 0);
  RemoveFolder(folder);
}

// One thread replaces the side file 200 times while this one searches. The tree no longer changes
// after the first walk, so a differing list can come only from how the index and its side file
// were read.
TEST(IndexFile, ReadersGoOnWhileTheSideFileIsReplaced) {
  TempTree tree;
  MakeTree(tree, 10);
  std::string folder = tree.Root() + "-index";
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  std::string file = IndexFileFor(folder, tree.Root());
  WaitForNextClockStep(folder);
  tree.File("TOP/D3/SINCE.TXT");
  WaitForNextClockStep(folder);
  TIndexStore::TOpened opened;
  std::string why;
  std::shared_ptr<const TIndexStore> store = TIndexStore::Open(file, opened, why);
  ASSERT_NE(store, nullptr) << why;
  // In turn: the directory as it is now beside the index (replayed from
  // there), and nothing beside it (the index's record is old: read
  // afresh). Either way the list is the walk's.
  TIndexListing now = ListingOf(tree.Root(), "TOP/D3");
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
  TListed walked = SearchHere("*.*", false, 2);
  std::atomic<bool> writing{true};
  std::atomic<int> writes{0};
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i) {
      std::string error;
      std::vector<const TIndexListing*> listings;
      // Even turns write the listing of D3 and odd turns a side file with no listing, 100 of each.
      // `now` is shared by reference and stays unchanged until the thread is joined.
      if (i % 2 == 0)
        listings.push_back(&now);
      if (WriteIndexFresh(IndexFreshFile(file), *store, listings, error))
        ++writes;
    }
    writing = false;
  });
  int reads = 0;
  std::string first;
  TIndexTweaks reader;
  // The readers must not update: on finding D3 out of date they would write the side file
  // themselves, and the writer's turns would no longer decide what lies there.
  reader.Update = false;
  while (writing || reads == 0) {
    TListed indexed = SearchHere("*.*", false, 2, file, "TOP", nullptr, reader);
    if (!(indexed == walked) && first.empty())
      first = Text(indexed);
    ++reads;
  }
  writer.join();
  EXPECT_EQ(first, "");
  EXPECT_EQ(writes.load(), 200);
  EXPECT_GT(reads, 0);
  dos::MountDrives({});
  RemoveFolder(folder);
}

// How an index file is spoiled, and what the search says of it.
struct Spoiled {
  const char* what;
  // Receives the path of the finished index and harms that file; it runs after the tree's last
  // change and before the searches.
  std::function<void(const std::string& file)> spoil;
  const char* told;  // in the problem; "" for nothing told
};

// A missing index is no problem to tell, while the other rows must name theirs. The byte at offset
// 8 decides the version: 9 there is taken as newer and 1 as older. Mode 0622 leaves the file
// readable to its owner but lets group and others write.
const Spoiled kSpoiled[] = {
    {"missing", [](const std::string& f) { unlink(f.c_str()); }, ""},
    {"unreadable", [](const std::string& f) { chmod(f.c_str(), 0); }, "Permission denied"},
    {"a byte of a directory's record changed",
     [](const std::string& f) { Overwrite(f, -20, "\x7f"); }, "damaged"},
    {"cut short", [](const std::string& f) { truncate(f.c_str(), 200); }, "damaged"},
    {"no index at all", [](const std::string& f) { std::ofstream(f) << "hello\n"; }, "damaged"},
    {"from a newer version", [](const std::string& f) { Overwrite(f, 8, "\x09"); },
     "newer version"},
    {"from an older version", [](const std::string& f) { Overwrite(f, 8, "\x01"); },
     "older version of Quarvel; quarvel --index makes it again"},
    {"writable by others", [](const std::string& f) { chmod(f.c_str(), 0622); },
     "writable by others"},
};

TEST(IndexFile, AnIndexThatCannotBeUsedIsToldAndTheDiskWalked) {
  // A privileged user could read a file of mode 0, and the unreadable case would test nothing.
  // Failures are gathered as text and returned, so the one check outside reports them for every
  // row.
  std::string result = RunUnprivileged([] {
    std::string failures;
    for (const Spoiled& c : kSpoiled) {
      TempTree tree;
      MakeTree(tree, 4);
      // The variable must be set before IndexFolder is asked, and it stays set for the searches
      // below, which are given no index path and have to find the folder by themselves.
      ScopedEnv cache("XDG_CACHE_HOME", tree.Root() + "-cache");
      std::string folder = IndexFolder();
      TIndexRefreshed done;
      if (!RefreshIndex(folder, tree.Root(), done, 2, 0))
        return std::string("no index: ") + done.Error;
      std::string file = IndexFileFor(folder, tree.Root());
      WaitForNextClockStep(folder);
      // Added after the refresh, this file is unknown to the index. With 4 directories of 10 .TXT
      // files the right count is 41; a list taken from the old records would have 40.
      tree.File("TOP/D1/SINCE.TXT");
      c.spoil(file);
      tree.MountAsC();
      TSearchOptions walk;
      walk.NoIndex = true;
      TSearchResult expected = RunFileSearch("C:\\TOP\\*.TXT", {}, {}, walk);
      TSearchResult got = RunFileSearch("C:\\TOP\\*.TXT");
      // The two other fields get the same fixed values on both sides, so the comparison rests on
      // the entries alone.
      std::string lines = Text({EntryLines(*got.Files, EntryForm::Exact), "", 0});
      if (lines != Text({EntryLines(*expected.Files, EntryForm::Exact), "", 0}) ||
          expected.Count != 41)
        failures += std::string(c.what) + ": another list\n";
      if (got.FromIndex)
        failures += std::string(c.what) + ": from the index\n";
      bool told = got.IndexProblem.find(c.told) != std::string::npos;
      // The empty text needs a test of its own, because find("") succeeds in any string: for that
      // row the problem itself must be empty.
      if (std::string(c.told).empty() ? !got.IndexProblem.empty() : !told)
        failures += std::string(c.what) + ": told '" + got.IndexProblem + "'\n";
      dos::MountDrives({});
      chmod(file.c_str(), 0600);
      std::string command = "rm -rf '" + tree.Root() + "-cache'";
      if (std::system(command.c_str()) != 0)
        failures += "rm failed\n";
    }
    return failures;
  });
  EXPECT_EQ(result, "");
}

TEST(IndexFile, OnlyASearchAtOrBelowAnIndexedDirectoryUsesIt) {
  TempTree tree;
  MakeTree(tree, 3);
  tree.Dir("OTHER");
  tree.File("OTHER/O.TXT");
  ScopedEnv cache("XDG_CACHE_HOME", tree.Root() + "-cache");
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(IndexFolder(), tree.Path("TOP"), done, 2, 0)) << done.Error;
  tree.MountAsC();
  struct Case {
    const char* mask;
    bool fromIndex;
    int count;
  } cases[] = {
      {"C:\\TOP\\*.TXT", true, 30},
      {"C:\\TOP\\D1\\*.TXT", true, 10},
      {"C:\\OTHER\\*.TXT", false, 1},
      {"C:\\*.TXT", false, 31},
  };
  for (const Case& c : cases) {
    TSearchResult got = RunFileSearch(c.mask);
    EXPECT_EQ(got.FromIndex, c.fromIndex) << c.mask;
    EXPECT_EQ(got.Count, c.count) << c.mask;
    EXPECT_EQ(got.IndexProblem, "") << c.mask;
    TSearchOptions walk;
    // With NoIndex set, even the two masks below TOP that could use the index must be walked.
    walk.NoIndex = true;
    EXPECT_FALSE(RunFileSearch(c.mask, {}, {}, walk).FromIndex) << c.mask;
  }
  dos::MountDrives({});
  RemoveFolder(tree.Root() + "-cache");
}

TEST(IndexFile, TheReplaysEndTellsTheLoopOnceAsTheWalksDoes) {
  // The finder's loop is woken by this, so that a list from the index
  // shows on the turn it is ready, not at the loop's next look.
  TempTree tree;
  MakeTree(tree, 3);
  ScopedEnv cache("XDG_CACHE_HOME", tree.Root() + "-cache");
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(IndexFolder(), tree.Path("TOP"), done, 2, 0)) << done.Error;
  tree.MountAsC();
  // The same search runs once from the index and once as a walk, and must behave alike to its
  // caller in both.
  for (bool noIndex : {false, true}) {
    TParallelWalk::Options walkOptions;
    walkOptions.Threads = 3;
    TFileSearch search("C:\\TOP\\*.TXT", walkOptions);
    TSearchOptions options;
    options.NoIndex = noIndex;
    search.SetSearchOptions(options);
    std::atomic<int> told{0};
    // The callback is set before Start, so an end that comes at once is not missed. The counter is
    // atomic because the call may come from another thread.
    search.OnWalked([&told] { told.fetch_add(1); });
    ASSERT_TRUE(search.Begin());
    ASSERT_TRUE(search.Entered());
    search.Start();
    while (!search.Walked())
      search.Wait(50);
    EXPECT_TRUE(search.ThreadsDone()) << noIndex;
    EXPECT_EQ(told.load(), 1) << noIndex;
    TSearchResult got = search.Finish();
    EXPECT_EQ(got.FromIndex, !noIndex);
    EXPECT_EQ(got.Count, 30) << noIndex;
    // Asked again after Finish, to show that collecting the result does not tell the loop a second
    // time.
    EXPECT_EQ(told.load(), 1) << noIndex;
  }
  dos::MountDrives({});
  RemoveFolder(tree.Root() + "-cache");
}

}  // namespace
