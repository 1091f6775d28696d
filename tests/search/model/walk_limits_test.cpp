// The limits of where a search goes: directories left out by name, the
// depth, and one file system, each against the plain walk with the same
// limits, on one tree whose left-out names stand at several depths.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dos/current_dir.h"
#include "search/model/file_search.h"
#include "search/model/search_problems.h"
#include "search/order/file_collection.h"
#include "support/child_text.h"
#include "support/entry_lines.h"
#include "support/reference_walk.h"
#include "support/temp_tree.h"

namespace {

// TOP (depth 0)
//   top.txt  .git/HEAD.txt
//   build/x.txt  build/sub/y.txt            a left-out name at depth 1
//   Build.d/w.txt                           another extension
//   src/a.c  src/lib/build/deep.txt         the same name at depth 3
//   src/lib/deep/deeper/bottom.txt          the deepest, at depth 4
//   docs/build                              a file of that name: it stays
//   docs/node_modules/m.txt                 another name, at depth 2
void MakeTree(TempTree& t) {
  t.Dir("TOP");
  t.File("TOP/top.txt");
  t.Dir("TOP/.git");
  t.File("TOP/.git/HEAD.txt");
  t.Dir("TOP/build");
  t.File("TOP/build/x.txt");
  t.Dir("TOP/build/sub");
  t.File("TOP/build/sub/y.txt");
  t.Dir("TOP/Build.d");
  t.File("TOP/Build.d/w.txt");
  t.Dir("TOP/src");
  t.File("TOP/src/a.c");
  t.Dir("TOP/src/lib");
  t.Dir("TOP/src/lib/build");
  t.File("TOP/src/lib/build/deep.txt");
  t.Dir("TOP/src/lib/deep");
  t.Dir("TOP/src/lib/deep/deeper");
  t.File("TOP/src/lib/deep/deeper/bottom.txt");
  t.Dir("TOP/docs");
  t.File("TOP/docs/build");
  t.Dir("TOP/docs/node_modules");
  t.File("TOP/docs/node_modules/m.txt");
}

std::vector<std::string> Reference(const std::string& pattern, const ReferenceLimits& limits) {
  TFileCollection list(500, 100);
  EXPECT_TRUE(dos::ChDir("C:\\TOP").Ok());
  ReferenceWalk(pattern, list, limits);
  EXPECT_TRUE(dos::ChDir("C:\\").Ok());
  return EntryLines(list, EntryForm::Exact);
}

std::vector<std::string> Searched(const std::string& pattern,
                                  const TSearchOptions& options,
                                  int threads,
                                  std::string& problems) {
  TParallelWalk::Options walk;
  walk.Threads = threads;
  TSearchResult result = RunFileSearch("C:\\TOP\\" + pattern, {}, walk, options);
  problems = SearchProblemsText(result.Problems);
  return EntryLines(result.Files.get(), EntryForm::Exact);
}

struct LimitCase {
  const char* what;
  const char* pattern;
  const char* leftOut;  // as the user gives it
  int maxDepth;
  bool hidden;
  size_t expected;  // lines the plain walk finds, counted by hand
};

// 42 lines without a limit: the 11 directories read give 31 names and
// their "." and "..".
const LimitCase kCases[] = {
    {"no limit", "*.*", "", -1, false, 42},
    {"one name, at depths 1 and 3", "*.*", "build", -1, false, 30},
    {"two names", "*.*", "build;node_modules", -1, false, 26},
    {"blanks, case and an empty mask", "*.*", " BUILD ; node_modules ;", -1, false, 26},
    {"by extension", "*.*", "*.d", -1, false, 38},
    {"wildcards over both parts", "*.*", "b*.*", -1, false, 26},
    {"every directory", "*.*", "*.*", -1, false, 3},
    {"a hidden one, not entered anyway", "*.*", ".git", -1, false, 41},
    {"hidden entered", "*.*", "", -1, true, 45},
    {"hidden entered, one left out", "*.*", ".git", -1, true, 41},
    {"the start alone", "*.*", "", 0, false, 8},
    {"one level", "*.*", "", 1, false, 23},
    {"two levels", "*.*", "", 2, false, 33},
    {"three levels", "*.*", "", 3, false, 39},
    {"as deep as the tree", "*.*", "", 4, false, 42},
    {"deeper than the tree", "*.*", "", 100000, false, 42},
    {"one level, text files", "*.txt", "", 1, false, 3},
    {"left out and two levels", "*.*", "build", 2, false, 24},
    {"names that are not directories' only", "*.txt", "*.txt;a.c", -1, false, 7},
};

TEST(WalkLimits, LeftOutNamesAndTheDepthGiveThePlainWalksList) {
  TempTree t;
  MakeTree(t);
  t.MountAsC();
  for (const LimitCase& c : kCases) {
    TSearchOptions options;
    std::string why;
    if (*c.leftOut != '\0') {
      ASSERT_TRUE(ParseLeaveOut(c.leftOut, options.LeaveOut, why)) << c.what << ": " << why;
    }
    options.MaxDepth = c.maxDepth;
    options.Hidden = c.hidden;
    ReferenceLimits limits{options.LeaveOut, c.maxDepth, false, c.hidden};
    std::vector<std::string> expected = Reference(c.pattern, limits);
    EXPECT_EQ(expected.size(), c.expected) << c.what;
    for (int threads : {1, 3}) {
      std::string problems;
      EXPECT_EQ(Searched(c.pattern, options, threads, problems), expected)
          << c.what << ", " << threads << " threads";
      EXPECT_EQ(problems, "") << c.what;
    }
  }
}

std::string CannotMount(const char* what) {
  return std::string("cannot mount: ") + what + ": " + std::strerror(errno);
}

// A mount namespace of the child's own: as root directly, else through a
// user namespace of its own where the kernel allows one.
std::string OwnMounts() {
  if (geteuid() == 0) {
    if (unshare(CLONE_NEWNS) != 0)
      return CannotMount("unshare");
  } else {
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return CannotMount("unshare a user namespace");
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return CannotMount("private mounts");
  return "";
}

// File systems of their own at depths 1 and 2 (docs/mnt and src/lib/mnt),
// each holding files and a directory: with one file system, the mount
// points are listed and nothing on them.
TEST(WalkLimits, OneFileSystemListsMountPointsAndEntersNoneOfThem) {
  TempTree t;
  MakeTree(t);
  t.Dir("TOP/docs/mnt");
  t.Dir("TOP/src/lib/mnt");
  std::string text = ChildText([&]() -> std::string {
    if (std::string why = OwnMounts(); !why.empty())
      return why;
    for (const char* at : {"TOP/docs/mnt", "TOP/src/lib/mnt"}) {
      if (mount("tmpfs", t.Path(at).c_str(), "tmpfs", 0, nullptr) != 0)
        return CannotMount("tmpfs");
      t.File(std::string(at) + "/on.txt");
      t.Dir(std::string(at) + "/inner");
      t.File(std::string(at) + "/inner/in.txt");
    }
    t.MountAsC();
    std::string seen;
    for (bool one : {false, true}) {
      TSearchOptions options;
      options.OneFileSystem = one;
      ReferenceLimits limits;
      limits.oneFileSystem = one;
      std::vector<std::string> expected = Reference("*.*", limits);
      seen += std::to_string(expected.size());
      for (int threads : {1, 3}) {
        std::string problems;
        std::vector<std::string> found = Searched("*.*", options, threads, problems);
        seen += found == expected ? " same" : " differs";
        seen += problems.empty() ? "" : " (" + problems + ")";
      }
      seen += "\n";
    }
    return seen;
  });
  if (text.rfind("cannot mount", 0) == 0)
    GTEST_SKIP() << text;
  // Each mount adds its mount point and the 7 lines read on it to the 42;
  // with one file system, the mount point alone.
  EXPECT_EQ(text,
            "58 same same\n"
            "44 same same\n");
}

}  // namespace
