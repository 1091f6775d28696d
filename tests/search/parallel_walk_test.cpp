// The walk of a directory tree and the helpers of the search, on small
// trees made for each test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dos/current_dir.h"
#include "dos/drives.h"
#include "search/file_collection.h"
#include "search/file_entry.h"
#include "search/file_search.h"
#include "search/parallel_walk.h"
#include "search/search_problems.h"
#include "support/temp_tree.h"

namespace {

// An entry's directory ends with a backslash, so joining the two gives a full path: "C:\SRC\" and
// "A.PAS" make C:\SRC\A.PAS. The lines are copies and outlive the list.
std::vector<std::string> Lines(const TFileCollection& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) {
    auto* e = static_cast<TFileEntry*>(list.At(i));
    lines.push_back(std::string(e->Dir()) + std::string(e->Name()));
  }
  return lines;
}

// The walk of the DOS layer's current directory, as the search runs it.
std::vector<std::string> WalkHere(const std::string& pattern,
                                  TSearchProblems& problems,
                                  TParallelWalk::Options options = {}) {
  TFileCollection list(500, 100);
  TParallelWalk walk(pattern, options);
  std::string text = dos::GetDir();
  // Only a root comes with its backslash, as in C:\; any other directory, such as C:\GONE, needs
  // one added before names can follow it.
  if (text.back() != '\\')
    text += '\\';
  // The descriptor is of the host's current directory and the text is the DOS layer's name for it,
  // so both must stand at the same place when this runs.
  walk.Start(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), text, dos::FindDrive(0)->Dirs.empty());
  // The list is read only after Finish, which puts the walk's entries into it and its troubles
  // into `problems`.
  walk.Finish(list, problems);
  return Lines(list);
}

// The tree has a match at the top, one two levels down in lower case, and one inside a hidden
// directory whose own name matches *.TXT as well.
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
  // The hidden directory is listed as an entry, but INSIDE.TXT is not found. The top's own matches
  // come before those of its subdirectories.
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
  // An empty pattern is not taken for *.*: no entry matches it, not even the point entries.
  EXPECT_TRUE(Walk("").empty());
  EXPECT_EQ(dos::GetDir(), "C:\\");
}

// Runs `body` where permissions hold: as root, in a child that has given
// up its privileges. Returns what `body` returned.
int RunUnprivileged(const std::function<int()>& body) {
  if (geteuid() != 0)
    return body();
  pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(99);
    // _exit ends the child at once, so it neither goes on with the remaining tests nor flushes
    // output buffers copied from the parent.
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // An exit status keeps only 8 bits, so `body` should return small numbers other than 98 (the
  // child was ended by a signal) and 99 (privileges were not given up).
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(WalkTest, ADirectoryThatCannotBeEnteredIsSkippedAndTheWalkGoesOn) {
  tree.Dir("LOCKED");
  tree.File("LOCKED/X.TXT");
  tree.Dir("ZLAST");
  tree.File("ZLAST/Z.TXT");
  chmod(tree.Path("LOCKED").c_str(), 0);
  int result = RunUnprivileged([&] {
    std::vector<std::string> lines = Walk("*.TXT");
    // As root this runs in a child, whose `problems` and failed EXPECTs the parent never sees, so
    // all conditions are folded into one exit code. ZLAST shows that the walk went on past LOCKED.
    bool ok = problems.SkippedDirs == 1 && problems.FirstSkipped == "C:\\LOCKED" &&
              problems.FirstSkippedReason.find("denied") != std::string::npos &&
              std::find(lines.begin(), lines.end(), "C:\\ZLAST\\Z.TXT") != lines.end() &&
              dos::GetDir() == "C:\\";
    return ok ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

TEST_F(WalkTest, ReturningToAVanishedDirectoryStopsAtItsNearestAncestor) {
  tree.Dir("GONE");
  tree.Dir("GONE/DEEPER");
  ASSERT_TRUE(dos::ChDir("C:\\GONE\\DEEPER").Ok());
  ASSERT_TRUE(dos::ChDir("C:\\").Ok());
  // Only DEEPER is removed; its parent GONE stays and is the nearest place left to return to.
  rmdir(tree.Path("GONE/DEEPER").c_str());
  ReturnToDir("C:\\GONE\\DEEPER", problems);
  EXPECT_EQ(dos::GetDir(), "C:\\GONE");
  // The problem names the directory that was asked for, not the one where the return ended.
  EXPECT_EQ(problems.LostStartDir, "C:\\GONE\\DEEPER");
  EXPECT_NE(SearchProblemsText(problems).find("Cannot return to C:\\GONE\\DEEPER"),
            std::string::npos);
}

}  // namespace
