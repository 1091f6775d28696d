// The walk of a directory tree and the helpers of the search, on small
// trees made for each test.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dos/current_dir.h"
#include "dos/dos_time.h"
#include "dos/drives.h"
#include "dos/heap.h"
#include "search/model/file_search.h"
#include "search/model/search_problems.h"
#include "search/model/search_threads.h"
#include "search/order/entry_order.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "search/walk/parallel_walk.h"
#include "search/walk/walk_failures.h"
#include "search/walk/walk_visitor.h"
#include "support/entry_lines.h"
#include "support/pool_threads.h"
#include "support/query_walk.h"
#include "support/reference_walk.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace {

// The walk of the DOS layer's current directory, as the search runs it.
std::vector<std::string> WalkHere(const std::string& pattern,
                                  TSearchProblems& problems,
                                  TParallelWalk::Options options = {}) {
  return EntryLines(*QueryWalkHere(pattern, problems, std::move(options)));
}

class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("TOP.TXT");
    tree.Dir("SRC");
    tree.File("SRC/A.PAS");
    tree.Dir("SRC/UTIL");
    tree.File("SRC/UTIL/B.PAS");
    tree.File("SRC/UTIL/notes.txt");
    tree.Dir(".hidden.txt");
    tree.File(".hidden.txt/INSIDE.TXT");
    tree.MountAsC();
  }
  std::vector<std::string> Walk(const std::string& pattern) { return WalkHere(pattern, problems); }
  TempTree tree;
  TSearchProblems problems;
};

TEST_F(WalkTest, FindsMatchesInEveryDirectoryButHiddenOnesAndComesBack) {
  EXPECT_EQ(Walk("*.TXT"), (std::vector<std::string>{"C:\\.hidden.txt", "C:\\TOP.TXT",
                                                     "C:\\SRC\\UTIL\\notes.txt"}));
  EXPECT_EQ(dos::GetDir(), "C:\\");
  EXPECT_FALSE(problems.Any());
}

TEST_F(WalkTest, EverySubdirectoryBringsItsOwnPointEntries) {
  std::vector<std::string> all = Walk("*.*");
  auto has = [&](const std::string& line) {
    return std::find(all.begin(), all.end(), line) != all.end();
  };
  EXPECT_TRUE(has("C:\\SRC\\."));
  EXPECT_TRUE(has("C:\\SRC\\.."));
  EXPECT_TRUE(has("C:\\SRC\\UTIL\\."));
  EXPECT_TRUE(has("C:\\SRC"));              // a subdirectory is an entry of its parent
  EXPECT_FALSE(has("C:\\."));               // a root has none
  EXPECT_FALSE(has("C:\\.hidden.txt\\."));  // a hidden directory is not entered
}

TEST_F(WalkTest, AnEmptyPatternVisitsAllAndCollectsNothing) {
  EXPECT_TRUE(Walk("").empty());
  EXPECT_EQ(dos::GetDir(), "C:\\");
}

// What a walk gave: its problems as the user reads them, its lines, and
// where it left the current directory.
std::string WalkText(const std::vector<std::string>& lines, const TSearchProblems& problems) {
  std::string text = SearchProblemsText(problems) + "\n";
  for (const std::string& line : lines)
    text += line + "\n";
  return text + "back in " + dos::GetDir();
}

TEST_F(WalkTest, ADirectoryThatCannotBeEnteredIsSkippedAndTheWalkGoesOn) {
  tree.Dir("LOCKED");
  tree.File("LOCKED/X.TXT");
  tree.Dir("ZLAST");
  tree.File("ZLAST/Z.TXT");
  chmod(tree.Path("LOCKED").c_str(), 0);
  std::string walked = RunUnprivileged([&] {
    std::string text = WalkText(Walk("*.TXT"), problems);
    return SearchProblemLines(problems, "")[0] + "\n" + text;
  });
  EXPECT_EQ(walked, "cannot search " + tree.Path("LOCKED") + ": Permission denied\n" +
                        "Could not search C:\\LOCKED: " + dos::Status::FromErrno(EACCES).Message() +
                        ".\n"
                        "C:\\.hidden.txt\n"
                        "C:\\TOP.TXT\n"
                        "C:\\ZLAST\\Z.TXT\n"
                        "C:\\SRC\\UTIL\\notes.txt\n"
                        "back in C:\\");
}

TEST_F(WalkTest, ReturningToAVanishedDirectoryStopsAtItsNearestAncestor) {
  tree.Dir("GONE");
  tree.Dir("GONE/DEEPER");
  ASSERT_TRUE(dos::ChDir("C:\\GONE\\DEEPER").Ok());
  dos::DirPlace start = dos::CurrentPlace();
  ASSERT_TRUE(dos::ChDir("C:\\").Ok());
  rmdir(tree.Path("GONE/DEEPER").c_str());
  ReturnToDir(start, problems);
  EXPECT_EQ(dos::GetDir(), "C:\\GONE");
  EXPECT_EQ(problems.LostStartDir, "C:\\GONE\\DEEPER");
  EXPECT_NE(SearchProblemsText(problems).find("Cannot return to C:\\GONE\\DEEPER"),
            std::string::npos);
}

}  // namespace

namespace {

// A tree of the table below, with what its walk must show.
struct TreeCase {
  const char* what;
  const char* pattern;
  std::function<void(TempTree&)> make;
};

void Ties(TempTree& t) {
  // The same names in many directories, the same minute seconds apart,
  // and two directories whose texts are equal: "A\B" beside A with B.
  for (const char* dir : {"A", "A/B", "A\\B", "B", "B/A", "C"}) {
    t.Dir(dir);
    for (const char* name : {"X.TXT", "x.txt", "README.TXT", "Y.TXT"})
      t.File(std::string(dir) + "/" + name, "", TempTree::kTime + (dir[0] % 3) * 2);
  }
  t.File("X.TXT", "", TempTree::kTime + 60);
}

void Deep(TempTree& t) {
  std::string path = "D";
  for (int i = 0; i < 150; ++i, path += "/D") {
    t.Dir(path);
    if (i % 10 == 0)
      t.File(path + "/LEVEL.TXT");
  }
}

void Huge(TempTree& t) {
  t.Dir("BIG");
  for (int i = 0; i < 5000; ++i)
    t.File("BIG/F" + std::to_string(i % 700) + "_" + std::to_string(i) + ".TXT");
}

void Links(TempTree& t) {
  t.Dir("REAL");
  t.File("REAL/IN.TXT");
  t.Link(".", "REAL/SELF.TXT");
  t.Link("..", "REAL/UP");
  t.Link(t.Path("REAL"), "LOOP.TXT");
  t.Link("nowhere", "DANGLING.TXT");
}

void Mixed(TempTree& t) {
  t.Dir(".hidden");
  t.File(".hidden/IN.TXT");
  t.File(".dot.TXT");
  t.Dir("sub.TXT");
  t.File("sub.TXT/a.TXT");
  t.File("sub.TXT/b.txt", "123456");
}

const TreeCase kTrees[] = {
    {"ties", "*.TXT", Ties},
    {"ties, all", "*.*", Ties},
    {"deep", "*.TXT", Deep},
    {"one huge directory", "*.TXT", Huge},
    {"links", "*.*", Links},
    {"hidden and system", "*.*", Mixed},
    {"nothing matches", "*.none", Mixed},
};

std::vector<std::string> Reference(const std::string& pattern) {
  TFileCollection list(500, 100);
  ReferenceWalk(pattern, list);
  return EntryLines(list, EntryForm::Exact);
}

std::vector<std::string> Parallel(const std::string& pattern,
                                  TSearchProblems& problems,
                                  TParallelWalk::Options options) {
  return EntryLines(*QueryWalkHere(pattern, problems, std::move(options)), EntryForm::Exact);
}

// Makes each tree of the table in turn below C:\TOP, which the walk
// starts in, and checks it there.
void ForEachTree(const std::function<void(const TreeCase&)>& check) {
  for (const TreeCase& c : kTrees) {
    TempTree tree;
    tree.Dir("TOP");
    tree.MountAsC();
    ASSERT_TRUE(dos::ChDir("C:\\TOP").Ok());
    c.make(tree);
    check(c);
  }
}

TEST(ParallelWalk, EveryTreeGivesTheListOfThePlainWalkWithAnyNumberOfThreads) {
  ForEachTree([](const TreeCase& c) {
    std::vector<std::string> expected = Reference(c.pattern);
    EXPECT_EQ(dos::GetDir(), "C:\\TOP");
    for (int threads : {1, 2, 7}) {
      TSearchProblems problems;
      TParallelWalk::Options options;
      options.Threads = threads;
      EXPECT_EQ(Parallel(c.pattern, problems, options), expected) << c.what << ", " << threads;
      EXPECT_FALSE(problems.Any()) << c.what << ": " << SearchProblemsText(problems);
    }
  });
}

// A visitor that takes every entry and enters every directory that is not
// hidden (as the plain walk does), and keeps each entry as a line of the
// reference's form. It knows nothing of masks.
class TakeEverything : public TWalkVisitor {
 public:
  explicit TakeEverything(std::string start) : start_(std::move(start)) {}
  void Prepare(int threads) override { lines_.resize(static_cast<size_t>(threads)); }
  void* OpenedDir(const TWalkDir& dir, int) override {
    std::string text = start_;
    if (dir.Parent() != nullptr)
      text = *static_cast<const std::string*>(dir.Parent()->Data) + std::string(dir.Name()) + "\\";
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.push_back(std::make_unique<std::string>(std::move(text)));
    return texts_.back().get();
  }
  unsigned Visit(TWalkEntry& entry) override {
    return kTake | (entry.Name()[0] != '.' ? kEnter : kSkip);
  }
  void Take(TWalkEntry& entry, const struct stat& st) override {
    std::int64_t size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    lines_[static_cast<size_t>(entry.Thread())].push_back(
        std::string(entry.Name()) + " " + std::to_string(dos::PackHostTime(st.st_mtime)) + " " +
        std::to_string(size) + " " + *static_cast<const std::string*>(entry.Dir().Data));
  }
  void Failed(const TWalkDir& dir, std::string_view name, int error) override {
    failures_.Note(dir, name, error);
  }
  void ThreadDone(int, const std::atomic<bool>&) override {}
  // What could not be read, in the finder's words.
  void NoteProblems(TSearchProblems& problems) const {
    NoteWalkFailures(failures_, start_, true, problems);
  }
  std::vector<std::string> Sorted() const {
    std::vector<std::string> all;
    for (const auto& each : lines_)
      all.insert(all.end(), each.begin(), each.end());
    std::sort(all.begin(), all.end());
    return all;
  }

 private:
  std::string start_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<std::string>> texts_;
  std::vector<std::vector<std::string>> lines_;  // one per thread
  TWalkFailures failures_;
};

TEST(ParallelWalk, AVisitorThatTakesEverythingGetsEveryEntryOfThePlainWalk) {
  ForEachTree([](const TreeCase& c) {
    std::vector<std::string> expected = Reference("*.*");
    std::sort(expected.begin(), expected.end());
    for (int threads : {1, 2, 7}) {
      TakeEverything visitor("C:\\TOP\\");
      TParallelWalk::Options options;
      options.Threads = threads;
      TSearchProblems problems;
      {
        TParallelWalk walk(visitor, options);
        walk.Start(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        walk.Finish();
        visitor.NoteProblems(problems);
      }
      EXPECT_EQ(visitor.Sorted(), expected) << c.what << ", " << threads;
      EXPECT_FALSE(problems.Any()) << c.what << ": " << SearchProblemsText(problems);
    }
  });
}

// Takes every entry; removes GONE.TXT between the listing and the stat.
class TakeAndRemove : public TakeEverything {
 public:
  using TakeEverything::TakeEverything;
  unsigned Visit(TWalkEntry& entry) override {
    if (entry.Name() == "GONE.TXT")
      unlinkat(entry.DirFd(), "GONE.TXT", 0);
    return TakeEverything::Visit(entry);
  }
};

TEST(ParallelWalk, AnEntryWhoseStatFailsIsToldAmongTheProblems) {
  TempTree tree;
  tree.Dir("SUB");
  tree.File("SUB/GONE.TXT");
  tree.File("SUB/KEPT.TXT");
  tree.MountAsC();
  TakeAndRemove visitor("C:\\");
  TSearchProblems problems;
  {
    TParallelWalk walk(visitor, {});
    walk.Start(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    walk.Finish();
    visitor.NoteProblems(problems);
  }
  std::vector<std::string> lines = visitor.Sorted();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("GONE") != std::string::npos; }),
            0);
  EXPECT_EQ(problems.UnreadFiles, 1);
  EXPECT_EQ(SearchProblemsText(problems),
            "Could not read C:\\SUB\\GONE.TXT: file not found (No such file or directory).");
}

TEST(ParallelWalk, ADirectoryThatCannotBeReadOrEnteredIsSkippedNamedFirstInWalkOrder) {
  TempTree tree;
  tree.MountAsC();
  // Listed but not entered (-wx), and neither (---); Z last of all.
  for (const char* dir : {"A", "A/NOREAD", "B", "B/NONE", "Z"}) {
    tree.Dir(dir);
    tree.File(std::string(dir) + "/F.TXT");
  }
  // The first in walk order: of A and B, the one the host lists first.
  std::string first = "C:\\B\\NONE";
  if (DIR* top = opendir(tree.Root().c_str())) {
    while (dirent* e = readdir(top)) {
      if (std::string(e->d_name) == "A" || std::string(e->d_name) == "B") {
        first = e->d_name[0] == 'A' ? "C:\\A\\NOREAD" : "C:\\B\\NONE";
        break;
      }
    }
    closedir(top);
  }
  chmod(tree.Path("A/NOREAD").c_str(), 0300);
  chmod(tree.Path("B/NONE").c_str(), 0);
  const std::string expected = "2 directories could not be searched, the first " + first + ": " +
                               dos::Status::FromErrno(EACCES).Message() +
                               ".\n"
                               "C:\\A\\F.TXT\n"
                               "C:\\B\\F.TXT\n"
                               "C:\\Z\\F.TXT\n"
                               "back in C:\\";
  for (int threads : {1, 4}) {
    std::string walked = RunUnprivileged([&] {
      TSearchProblems problems;
      TParallelWalk::Options options;
      options.Threads = threads;
      std::vector<std::string> lines = WalkHere("*.TXT", problems, options);
      return WalkText(lines, problems);
    });
    EXPECT_EQ(walked, expected) << threads << " threads";
  }
}

TEST(ParallelWalk, ADirectoryRemovedWhileTheWalkRunsIsLeftOutAndNamed) {
  TempTree tree;
  tree.MountAsC();
  tree.Dir("KEEP");
  tree.File("KEEP/K.TXT");
  tree.Dir("KEEP/GOING");
  tree.File("KEEP/GOING/G.TXT");
  tree.File("TOP.TXT");
  TParallelWalk::Options options;
  options.Threads = 3;
  // Gone between the reading of KEEP and the opening of GOING.
  options.AfterRead = [&](const std::string& path) {
    if (path == "KEEP") {
      unlink(tree.Path("KEEP/GOING/G.TXT").c_str());
      rmdir(tree.Path("KEEP/GOING").c_str());
    }
  };
  TSearchProblems problems;
  EXPECT_EQ(WalkHere("*.TXT", problems, options),
            (std::vector<std::string>{"C:\\KEEP\\K.TXT", "C:\\TOP.TXT"}));
  EXPECT_EQ(problems.SkippedDirs, 1);
  EXPECT_EQ(problems.FirstSkipped, "C:\\KEEP\\GOING");
}

TEST(ParallelWalk, ATreeOfSixtyThousandLevelsIsWalked) {
  TempTree tree(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  constexpr int kLevels = 60000;
  // Made and removed through descriptors: no path that long exists.
  int fd = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int i = 0; i < kLevels; ++i) {
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0) << i;
    if (i % 20000 == 19999)
      close(openat(fd, "L.TXT", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  close(openat(fd, "BOTTOM.TXT", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  close(fd);
  tree.MountAsC();
  TSearchProblems problems;
  TParallelWalk::Options options;
  options.Threads = 2;
  std::vector<std::string> lines = WalkHere("*.TXT", problems, options);
  EXPECT_FALSE(problems.Any()) << SearchProblemsText(problems);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].size(), 3 + 2 * kLevels + std::string("BOTTOM.TXT").size());
  EXPECT_EQ(lines[0].substr(lines[0].size() - 12), "d\\BOTTOM.TXT");
  // Flattened from the top: "d/d" moves up and the emptied "d" goes.
  int root = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (faccessat(root, "d/d", F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
    unlinkat(root, "d/L.TXT", 0);
    renameat(root, "d/d", root, "next");
    unlinkat(root, "d", AT_REMOVEDIR);
    renameat(root, "next", root, "d");
  }
  close(root);
}

TEST(TFileSearch, AStopAtAnyPointLeavesASortedPartOfTheListAndComesBack) {
  TempTree tree;
  for (int d = 0; d < 40; ++d) {
    std::string dir = "D" + std::to_string(d);
    tree.Dir(dir);
    tree.Dir(dir + "/SUB");
    for (int f = 0; f < 30; ++f) {
      tree.File(dir + "/F" + std::to_string(f % 7) + "_" + std::to_string(d) + ".TXT");
      tree.File(dir + "/SUB/F" + std::to_string(f) + ".TXT");
    }
  }
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\D3").Ok());
  TSearchResult all = RunFileSearch("C:\\*.TXT");
  ASSERT_EQ(all.Count, 40 * (7 + 30));
  std::vector<std::string> full = EntryLines(*all.Files, EntryForm::Exact);

  // The search's pool keeps the threads it makes for the program, and
  // each holds a little of the heap: it is made to hold as many as the
  // widest round walks with before the heap is measured.
  ASSERT_GE(MakePoolThreads(SearchThreads(), 4), 4);

  std::mt19937 random(1222);
  const std::int64_t held = dos::HeapHeld();
  for (int round = 0; round < 12; ++round) {
    int stopAfter = static_cast<int>(random() % 90);
    std::atomic<int> read{0};
    TFileSearch* running = nullptr;
    TParallelWalk::Options options;
    options.Threads = 1 + static_cast<int>(random() % 4);
    // The directories listed, those up to the one whose listing stopped
    // the walk first: all their files were taken by then.
    std::mutex readMutex;
    std::vector<std::pair<int, std::string>> listed;
    options.AfterRead = [&](const std::string& dir) {
      int at = read.fetch_add(1);
      {
        std::lock_guard<std::mutex> lock(readMutex);
        listed.emplace_back(at, dir);
      }
      if (at == stopAfter)
        running->Stop();
    };
    {
      TFileSearch search("C:\\*.TXT", options);
      running = &search;
      ASSERT_TRUE(search.Begin());
      search.Start();
      TSearchResult part = search.Finish();
      std::vector<std::string> lines = EntryLines(*part.Files, EntryForm::Exact);
      // Against the tree: every file of a directory listed before the
      // stop is there, every line is a file of a directory listed, and
      // none is there twice.
      std::set<std::string> got, before, any;
      for (int i = 0; i < part.Files->Count(); ++i) {
        const auto& e = *static_cast<const TFileEntry*>(part.Files->At(i));
        got.insert(e.Dir() + std::string(e.Name()));
      }
      for (const auto& [at, dir] : listed) {
        std::set<std::string>& into = at <= stopAfter ? before : any;
        size_t slash = dir.find('/');
        std::string top = dir.substr(0, slash);
        for (int f = 0; !dir.empty() && f < (slash == std::string::npos ? 7 : 30); ++f)
          into.insert(slash == std::string::npos
                          ? "C:\\" + top + "\\F" + std::to_string(f) + "_" + top.substr(1) + ".TXT"
                          : "C:\\" + top + "\\SUB\\F" + std::to_string(f) + ".TXT");
      }
      any.insert(before.begin(), before.end());
      EXPECT_EQ(got.size(), lines.size());
      for (const std::string& file : before)
        EXPECT_EQ(got.count(file), 1u) << file << " of a directory listed before the stop";
      for (const std::string& file : got)
        EXPECT_EQ(any.count(file), 1u) << file << " is not of a directory listed";
      EXPECT_LE(part.Count, all.Count);
      EXPECT_EQ(part.Stopped, stopAfter < 81) << stopAfter;  // 81 directories
      for (int i = 0; i + 1 < part.Count; ++i)
        EXPECT_TRUE(EntryBefore(*static_cast<TFileEntry*>(part.Files->At(i)),
                                *static_cast<TFileEntry*>(part.Files->At(i + 1))));
      // Each line of the part is one of the whole list, in the same order.
      auto at = full.begin();
      for (const std::string& line : lines) {
        at = std::find(at, full.end(), line);
        if (at == full.end()) {
          ADD_FAILURE() << line << " is not in the whole list after the lines before it";
          break;
        }
        ++at;
      }
      EXPECT_EQ(dos::GetDir(), "C:\\D3");
    }
    options = {};  // its stop hook is held on the heap
    listed.clear();
    listed.shrink_to_fit();
    // What a stopped search held is given back, every round: its entries,
    // arenas, runs and directories, to the byte.
    EXPECT_EQ(dos::HeapHeld(), held) << round << " stopped after " << stopAfter;
  }
}

TEST(TFileSearch, RunningOutOfHeapInOneHugeDirectoryKeepsWhatFits) {
  TempTree tree;
  tree.Dir("BIG");
  constexpr int kFiles = 20000;
  for (int i = 0; i < kFiles; ++i)
    tree.File("BIG/F" + std::to_string(i) + ".TXT");
  tree.MountAsC();
  TFileCollection reference(500, 100);
  ReferenceWalk("*.TXT", reference);
  std::vector<std::string> whole = EntryLines(reference, EntryForm::Exact);
  std::sort(whole.begin(), whole.end());
  std::int64_t limit = dos::HeapLimit();
  // A megabyte beyond the reserve: room for thousands of entries, not for
  // twenty thousand. So small a heap is walked on one thread.
  dos::SetHeapLimit(dos::HeapHeld() + TFileSearch::ReserveBytes(1) + (1 << 20));
  TSearchResult result = RunFileSearch("C:\\*.TXT");
  dos::SetHeapLimit(limit);
  EXPECT_TRUE(result.Problems.OutOfMemory);
  EXPECT_GT(result.Count, kFiles / 10);
  EXPECT_LT(result.Count, kFiles);
  for (int i = 0; i + 1 < result.Count; ++i)
    ASSERT_TRUE(EntryBefore(*static_cast<TFileEntry*>(result.Files->At(i)),
                            *static_cast<TFileEntry*>(result.Files->At(i + 1))));
  // What was kept are files the plain walk lists, each once.
  std::vector<std::string> kept = EntryLines(*result.Files, EntryForm::Exact);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end());
  EXPECT_TRUE(std::includes(whole.begin(), whole.end(), kept.begin(), kept.end()));
}

}  // namespace
