// The index's list against the walk's, byte for byte with the order and
// the problems, over random trees changed at random between the index and
// the search.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "search/index/index_place.h"
#include "search/model/index_refresh.h"
#include "support/index_search.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace {

// A random tree and the changes made to it, all from one seed.
class RandomTree {
 public:
  RandomTree(TempTree& tree, unsigned seed) : t_(tree), rng_(seed) {}

  void Make() {
    t_.Dir("TOP");
    MakeDir("TOP", 0);
  }

  // One random change of the tree below TOP; what it was, for a failure.
  std::string Change() {
    std::uniform_int_distribution<int> kind(0, 9);
    std::string dir = Pick(dirs_);
    switch (kind(rng_)) {
      case 0: {
        std::string name = dir + "/" + Name() + ".TXT";
        t_.File(name, "new", TempTree::kTime + 99);
        files_.push_back(name);
        return "added " + name;
      }
      case 1: {
        if (files_.empty())
          return "nothing";
        std::string file = Take(files_);
        unlink(t_.Path(file).c_str());
        return "removed " + file;
      }
      case 2: {
        if (files_.empty())
          return "nothing";
        std::string file = Take(files_);
        std::string to = dir + "/" + Name() + ".txt";
        rename(t_.Path(file).c_str(), t_.Path(to).c_str());
        files_.push_back(to);
        return "renamed " + file + " to " + to;
      }
      case 3: {
        if (files_.empty())
          return "nothing";
        // Touched and grown: the directory stays as it was, the stat not.
        std::string file = Pick(files_);
        t_.File(file, std::string(static_cast<size_t>(Number(1, 5000)), 'z'),
                TempTree::kTime + Number(1, 100000));
        return "touched " + file;
      }
      case 4: {
        std::string sub = dir + "/" + Name();
        t_.Dir(sub);
        MakeDir(sub, 3);
        return "added directory " + sub;
      }
      case 5:
      case 6: {
        // A directory replaced by another of the same name: new identity.
        if (dir == "TOP")
          return "nothing";
        Forget(dir);
        std::string command = "rm -rf '" + t_.Path(dir) + "'";
        if (std::system(command.c_str()) != 0)
          return "rm failed";
        t_.Dir(dir);
        dirs_.push_back(dir);
        MakeDir(dir, 3);
        return "replaced directory " + dir;
      }
      case 7: {
        if (dir == "TOP")
          return "nothing";
        std::string to = dir + Name();
        Forget(dir);
        rename(t_.Path(dir).c_str(), t_.Path(to).c_str());
        return "renamed directory " + dir + " (now " + to + ", left alone)";
      }
      case 8: {
        if (dir == "TOP")
          return "nothing";
        // Permissions taken away: no listing, or no looking inside.
        mode_t mode = Number(0, 1) != 0 ? 0311 : 0644;
        chmod(t_.Path(dir).c_str(), mode);
        Forget(dir);
        return "took permissions from " + dir;
      }
      default: {
        if (dir == "TOP")
          return "nothing";
        Forget(dir);
        std::string command = "rm -rf '" + t_.Path(dir) + "'";
        return std::system(command.c_str()) == 0 ? "removed directory " + dir : "rm failed";
      }
    }
  }

 private:
  void MakeDir(const std::string& dir, int depth) {
    dirs_.push_back(dir);
    int files = Number(0, 12);
    for (int i = 0; i < files; ++i) {
      static const char* const kExt[] = {".TXT", ".txt", ".c", "", ".TXT.bak"};
      std::string name = dir + "/" + Name() + kExt[Number(0, 4)];
      t_.File(name, std::string(static_cast<size_t>(Number(0, 300)), 'a'),
              TempTree::kTime + Number(0, 1000000));
      files_.push_back(name);
    }
    if (Number(0, 5) == 0)
      t_.Link("nowhere", dir + "/LINK" + Name() + ".TXT");
    if (depth >= 4)
      return;
    int subs = Number(0, depth == 0 ? 5 : 3);
    for (int i = 0; i < subs; ++i) {
      std::string sub = dir + "/" + (Number(0, 4) == 0 ? "." : "") + Name();
      t_.Dir(sub);
      MakeDir(sub, depth + 1);
    }
  }
  std::string Name() {
    static const char* const kStems[] = {"a", "Bb", "ccc", "Report", "x_1", "long name here"};
    return kStems[Number(0, 5)] + std::to_string(Number(0, 99));
  }
  int Number(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::string Pick(const std::vector<std::string>& from) {
    return from[static_cast<size_t>(Number(0, static_cast<int>(from.size()) - 1))];
  }
  std::string Take(std::vector<std::string>& from) {
    size_t i = static_cast<size_t>(Number(0, static_cast<int>(from.size()) - 1));
    std::string taken = from[i];
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
    return taken;
  }
  // A directory and what lies below it are no longer picked.
  void Forget(const std::string& dir) {
    auto below = [&](const std::string& p) { return p == dir || p.rfind(dir + "/", 0) == 0; };
    std::erase_if(dirs_, below);
    std::erase_if(files_, below);
    if (dirs_.empty())
      dirs_.push_back("TOP");
  }

  TempTree& t_;
  std::mt19937 rng_;
  std::vector<std::string> dirs_;
  std::vector<std::string> files_;
};

struct Query {
  const char* pattern;
  bool hidden;
  const char* containing;  // read from the files; nullptr for names only
};
const Query kQueries[] = {
    {"*.*", false, nullptr}, {"*.TXT", false, nullptr}, {"*.*", true, nullptr},
    {"*", true, nullptr},    {"*.*", true, "aaa"},
};

// Builds the index of a random tree, changes the tree, and compares the
// index's lists with the walk's; then once more after the index's update,
// when nothing need be read afresh. "" when all agree, else the first
// difference.
std::string CompareOnSeed(unsigned seed) {
  TempTree tree;
  std::string folder = tree.Root() + "-index";
  RandomTree random(tree, seed);
  random.Make();
  TIndexRefreshed done;
  if (!RefreshIndex(folder, tree.Root(), done, 3, 0))
    return "no index: " + done.Error;
  std::string file = IndexFileFor(folder, tree.Root());
  struct stat built {};
  stat(file.c_str(), &built);
  tree.MountAsC();
  if (!dos::ChDir("C:\\TOP").Ok())
    return "no C:\\TOP";
  std::mt19937 count(seed);
  // Twice: changes to the index, then changes to what its side file holds.
  for (int round = 0; round < 2; ++round) {
    WaitForNextClockStep(folder);
    std::string changes;
    int n = std::uniform_int_distribution<int>(0, 12)(count);
    for (int i = 0; i < n; ++i)
      changes += random.Change() + "; ";
    for (const Query& q : kQueries) {
      TListed walked = SearchHere(q.pattern, q.hidden, 3, "", "", q.containing);
      TListed indexed = SearchHere(q.pattern, q.hidden, 3, file, "TOP", q.containing);
      if (!(indexed == walked))
        return "seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", " +
               q.pattern + (q.hidden ? " hidden" : "") + " after " + changes + "\nwalk:\n" +
               Text(walked) + "index:\n" + Text(indexed);
    }
    // The update holds every change: nothing is read afresh now (a
    // directory that cannot be read is tried again, and is no fresh read).
    // It went beside the index: the index itself is the one built.
    WaitForNextClockStep(folder);
    for (const Query& q : kQueries) {
      TListed walked = SearchHere(q.pattern, q.hidden, 2, "", "", q.containing);
      TListed indexed = SearchHere(q.pattern, q.hidden, 2, file, "TOP", q.containing);
      if (!(indexed == walked))
        return "seed " + std::to_string(seed) + ", round " + std::to_string(round) +
               " after the update, " + q.pattern + "\nwalk:\n" + Text(walked) + "index:\n" +
               Text(indexed);
      if (indexed.Afresh != 0)
        return "seed " + std::to_string(seed) + ", round " + std::to_string(round) +
               " after the update, " + q.pattern + ": " + std::to_string(indexed.Afresh) +
               " directories read afresh";
    }
    struct stat now {};
    if (stat(file.c_str(), &now) != 0 || now.st_ino != built.st_ino)
      return "seed " + std::to_string(seed) + ": the index was written again";
  }
  std::string command = "rm -rf '" + folder + "'";
  if (std::system(command.c_str()) != 0)
    return "rm failed";
  return "";
}

TEST(IndexWalk, TheListOfAChangedTreeIsTheWalksListOnEverySeed) {
  // Unprivileged, so that permissions taken away hold for the walk too.
  std::string result = RunUnprivileged([] {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      std::string failure = CompareOnSeed(seed);
      if (!failure.empty())
        return failure;
    }
    return std::string();
  });
  EXPECT_EQ(result, "");
}

TEST(IndexWalk, ASearchThatStaysOnOneDeviceEntersWhatTheWalkEnters) {
  TempTree tree;
  std::string folder = tree.Root() + "-index";
  for (const char* dir : {"TOP", "TOP/A", "TOP/A/B", "TOP/C"})
    tree.Dir(dir);
  for (const char* file : {"TOP/top.TXT", "TOP/A/a.TXT", "TOP/A/B/b.TXT", "TOP/C/c.c"})
    tree.File(file);
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  std::string file = IndexFileFor(folder, tree.Root());
  struct stat st {};
  ASSERT_EQ(stat(tree.Root().c_str(), &st), 0);
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
  // The tree's own device, and one it is not on (as if each directory
  // below were another file system mounted there): the walk stats each
  // directory to know, and so must the index.
  for (dev_t dev : {st.st_dev, st.st_dev + 1}) {
    TIndexTweaks stay;
    stay.OneDevice = dev;
    TListed walked = SearchHere("*.*", false, 2, "", "", nullptr, stay);
    TListed indexed = SearchHere("*.*", false, 2, file, "TOP", nullptr, stay);
    EXPECT_EQ(Text(indexed), Text(walked)) << "device " << dev;
    EXPECT_EQ(walked.Lines.size(), dev == st.st_dev ? 15u : 5u) << Text(walked);
  }
  dos::MountDrives({});
  std::string command = "rm -rf '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(IndexWalk, AnUnchangedTreeIsReplayedWithoutReadingAnyDirectoryAfresh) {
  TempTree tree;
  std::string folder = tree.Root() + "-index";
  RandomTree random(tree, 7);
  random.Make();
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  EXPECT_GT(done.Dirs, 3u);
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
  TListed walked = SearchHere("*.*", true, 2);
  TListed indexed = SearchHere("*.*", true, 2, IndexFileFor(folder, tree.Root()), "TOP");
  EXPECT_EQ(Text(indexed), Text(walked));
  EXPECT_EQ(indexed.Afresh, 0u);
  EXPECT_GT(walked.Lines.size(), 10u);
  std::string command = "rm -rf '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(IndexWalk, PathsLongerThanTheKernelTakesAtOnceAreCheckedAndStatedInPieces) {
  // Ninety levels of sixty-letter names: 5,490 bytes below TOP, past what
  // one path may hold (4,096).
  TempTree tree;
  std::string folder = tree.Root() + "-index";
  tree.Dir("TOP");
  // Made a level at a time through descriptors: no path holds them all.
  std::vector<int> levels{open(tree.Path("TOP").c_str(), O_RDONLY | O_DIRECTORY)};
  auto file = [](int dir, const std::string& name) {
    int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "deep", 4), 4);
    close(fd);
  };
  for (int level = 0; level < 90; ++level) {
    std::string name = std::string(59, static_cast<char>('a' + level % 26)) + "D";
    ASSERT_EQ(mkdirat(levels.back(), name.c_str(), 0755), 0);
    levels.push_back(openat(levels.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
    if (level % 9 == 0)
      file(levels.back(), "LEVEL" + std::to_string(level) + ".TXT");
  }
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
  EXPECT_EQ(done.Dirs, 92u);
  WaitForNextClockStep(folder);
  // A file added at the bottom, one removed half-way down.
  file(levels.back(), "BOTTOM.TXT");
  ASSERT_EQ(unlinkat(levels[46], "LEVEL45.TXT", 0), 0);
  for (int fd : levels)
    close(fd);
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
  std::string index = IndexFileFor(folder, tree.Root());
  // Names only (stats by path, in pieces), then the text inside (stats
  // through the directory's descriptor, opened in pieces); the second
  // replays the first's update.
  struct Round {
    const char* containing;
    std::uint64_t afresh;
  } rounds[] = {{nullptr, 2}, {"deep", 0}};
  for (const Round& r : rounds) {
    TListed walked = SearchHere("*.TXT", false, 2, "", "", r.containing);
    TListed indexed = SearchHere("*.TXT", false, 2, index, "TOP", r.containing);
    EXPECT_EQ(Text(indexed), Text(walked));
    EXPECT_EQ(indexed.Afresh, r.afresh);
    EXPECT_EQ(walked.Lines.size(), 10u);
    EXPECT_EQ(walked.Problems, "");
    WaitForNextClockStep(folder);
  }
  std::string command = "rm -rf '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(IndexWalk, AHugeDirectorysEntriesAreStatedInBatchesAndAllListed) {
  // Past a directory's first 256 taken entries, batches go to the other
  // threads: 3,000 files, for names and for text.
  TempTree tree;
  std::string folder = tree.Root() + "-index";
  tree.Dir("TOP");
  tree.Dir("TOP/BIG");
  for (int i = 0; i < 3000; ++i)
    tree.File("TOP/BIG/F" + std::to_string(i) + (i % 2 == 0 ? ".TXT" : ".c"),
              std::string(static_cast<size_t>(i % 7), 'q'));
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 3, 0)) << done.Error;
  std::string file = IndexFileFor(folder, tree.Root());
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
  for (const char* containing : {static_cast<const char*>(nullptr), "qqq"}) {
    TListed walked = SearchHere("*.*", false, 3, "", "", containing);
    TListed indexed = SearchHere("*.*", false, 3, file, "TOP", containing);
    EXPECT_EQ(Text(indexed), Text(walked));
    EXPECT_EQ(indexed.Afresh, 0u);
    EXPECT_GT(walked.Lines.size(), 1000u);
  }
  std::string command = "rm -rf '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(IndexWalk, ANameDamagedInTheFileIsNeverHandedOnButReadFromTheDisk) {
  // The names lie outside the checksum: a byte of one made a slash or a
  // null (which no listing gives) sends its directory to the disk. A name
  // of 47 bytes, whose length byte is a slash, is no damage.
  const struct {
    const char* what;
    char byte;
    std::uint64_t afresh;
  } cases[] = {{"a slash", '/', 1}, {"a null", '\0', 1}, {"nothing", 0, 0}};
  for (const auto& c : cases) {
    TempTree tree;
    std::string folder = tree.Root() + "-index";
    tree.Dir("TOP");
    tree.Dir("TOP/SUB");
    tree.File("TOP/SUB/" + std::string(43, 'n') + ".TXT");
    tree.File("TOP/SUB/DAMAGEME.TXT");
    tree.File("TOP/OTHER.TXT");
    TIndexRefreshed done;
    ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2, 0)) << done.Error;
    std::string file = IndexFileFor(folder, tree.Root());
    if (c.afresh != 0) {
      std::string bytes;
      {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
      }
      size_t at = bytes.find("DAMAGEME");
      ASSERT_NE(at, std::string::npos);
      bytes[at + 3] = c.byte;
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    tree.MountAsC();
    ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
    TListed walked = SearchHere("*.TXT", false, 2);
    TListed indexed = SearchHere("*.TXT", false, 2, file, "TOP");
    EXPECT_EQ(Text(indexed), Text(walked)) << c.what;
    EXPECT_EQ(indexed.Afresh, c.afresh) << c.what;
    EXPECT_EQ(walked.Lines.size(), 3u) << c.what;
    dos::MountDrives({});
    std::string command = "rm -rf '" + folder + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
}

// A query that asks its source to stop at its n-th entry.
class TStoppingQuery : public TSearchQuery {
 public:
  TStoppingQuery(std::string start, int at) : TSearchQuery(std::move(start), false), at_(at) {}
  TWalkSource* Source = nullptr;
  unsigned Visit(TWalkEntry& entry) override {
    if (seen_.fetch_add(1) + 1 == at_)
      Source->Stop();
    return TSearchQuery::Visit(entry);
  }

 private:
  int at_;
  std::atomic<int> seen_{0};
};

TEST(IndexWalk, AStopAtAnyPointLeavesPartOfTheWalksList) {
  TempTree tree;
  std::string folder = tree.Root() + "-index";
  RandomTree random(tree, 7);
  random.Make();
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 3, 0)) << done.Error;
  std::string file = IndexFileFor(folder, tree.Root());
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
  std::vector<std::string> whole = SearchHere("*.*", true, 3).Lines;
  ASSERT_GT(whole.size(), 20u);
  for (int at : {1, 5, 20, 100, 100000}) {
    TStoppingQuery query("C:\\TOP\\", at);
    query.Add(std::make_unique<TWildcardPiece>("*.*"));
    query.EnterHidden(true);
    TIndexStore::TOpened opened;
    std::string why;
    std::shared_ptr<const TIndexStore> store = TIndexStore::Open(file, opened, why);
    ASSERT_NE(store, nullptr) << why;
    TIndexWalk::Options options;
    options.Threads = 3;
    options.RacyWindowNs = 0;
    TIndexWalk walk(query, store, store->Find("TOP"), "TOP", options);
    query.Source = &walk;
    walk.Start(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    walk.Finish();
    TFileCollection list(500, 100);
    ASSERT_TRUE(query.Finish(list));
    std::vector<std::string> lines = EntryLines(list, EntryForm::Exact);
    // Each line one of the whole list's, none twice.
    std::vector<std::string> seen;
    for (const std::string& line : lines) {
      EXPECT_NE(std::find(whole.begin(), whole.end(), line), whole.end())
          << line << ", stopped at " << at;
      EXPECT_EQ(std::find(seen.begin(), seen.end(), line), seen.end()) << line;
      seen.push_back(line);
    }
    EXPECT_EQ(walk.Stopped(), at <= 100) << "stopped at " << at;
    if (at > 100) {
      EXPECT_EQ(lines, whole);
    }
  }
  std::string command = "rm -rf '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(IndexWalk, DirectoriesChangedJustBeforeTheyWereIndexedAreReadAfresh) {
  // Made a moment ago: their change times cannot tell a change made in
  // the same step of the clock, so none is trusted.
  TempTree tree;
  std::string folder = tree.Root() + "-index";
  RandomTree random(tree, 3);
  random.Make();
  TIndexRefreshed done;
  ASSERT_TRUE(RefreshIndex(folder, tree.Root(), done, 2)) << done.Error;
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
  TListed walked = SearchHere("*.*", true, 2);
  TListed indexed = SearchHere("*.*", true, 2, IndexFileFor(folder, tree.Root()), "TOP");
  EXPECT_EQ(Text(indexed), Text(walked));
  // Every directory below TOP, TOP too: all but the root.
  EXPECT_EQ(indexed.Afresh, done.Dirs - 1);
  std::string command = "rm -rf '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
