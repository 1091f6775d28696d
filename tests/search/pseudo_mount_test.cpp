// A pseudo file system below the start is not entered, and is known by the
// directory's own file system: a plain directory reached through a bind
// mount is entered, whatever its name and its parent's identity.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "search/search_problems.h"
#include "support/child_text.h"
#include "support/entry_lines.h"
#include "support/query_walk.h"
#include "support/temp_tree.h"

namespace {

constexpr const char* kTreeVariable = "QUARVEL_MOUNTED_TREE";
constexpr const char* kOutVariable = "QUARVEL_MOUNTED_OUT";

// The walk of the mounted tree, run in a process started after the mounts
// were made (so that its table of mounts is the one that holds them); its
// lines go to a file.
void WalkTheMountedTree(const char* root, const char* out) {
  dos::MountDrives({{'C', root}});
  TSearchProblems problems;
  std::vector<std::string> lines = EntryLines(*QueryWalkHere("*.*", problems));
  std::sort(lines.begin(), lines.end());
  std::ofstream file(out);
  for (const std::string& line : lines)
    file << line << "\n";
  file << "problems: " << SearchProblemsText(problems) << "\n";
}

std::string Why(const char* what) {
  return std::string("cannot mount: ") + what + ": " + std::strerror(errno);
}

TEST(PseudoMounts, KnownByTheDirectorysOwnFileSystemNotByItsParentAndName) {
  if (const char* root = std::getenv(kTreeVariable)) {
    WalkTheMountedTree(root, std::getenv(kOutVariable));
    return;
  }
  if (geteuid() != 0)
    GTEST_SKIP() << "mounting needs root, in a mount namespace of its own";
  TempTree tree;
  tree.Dir("a");
  tree.Dir("a/p");
  tree.Dir("a/b");
  tree.File("a/IN.TXT");
  std::string out = tree.Root() + "-walk.txt";  // beside the tree, not in it
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter =
      std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::string text = ChildText([&]() -> std::string {
    // proc at a/p, and a itself bound at a/b: a/b/p is the plain directory.
    if (unshare(CLONE_NEWNS) != 0)
      return Why("unshare");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return Why("private mounts");
    if (mount("proc", tree.Path("a/p").c_str(), "proc", 0, nullptr) != 0)
      return Why("proc");
    if (mount(tree.Path("a").c_str(), tree.Path("a/b").c_str(), nullptr, MS_BIND, nullptr) != 0)
      return Why("bind");
    pid_t pid = fork();
    if (pid == 0) {
      setenv(kTreeVariable, tree.Root().c_str(), 1);
      setenv(kOutVariable, out.c_str(), 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execl("/proc/self/exe", "search_tests", filter.c_str(), static_cast<char*>(nullptr));
      _exit(97);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream file(out);
    std::stringstream lines;
    lines << file.rdbuf();
    umount(tree.Path("a/b").c_str());
    umount(tree.Path("a/p").c_str());
    return lines.str();
  });
  unlink(out.c_str());
  if (text.rfind("cannot mount", 0) == 0)
    GTEST_SKIP() << text;
  EXPECT_EQ(text,
            "C:\\a\n"
            "C:\\a\\.\n"
            "C:\\a\\..\n"
            "C:\\a\\IN.TXT\n"
            "C:\\a\\b\n"
            "C:\\a\\b\\.\n"
            "C:\\a\\b\\..\n"
            "C:\\a\\b\\IN.TXT\n"
            "C:\\a\\b\\b\n"
            "C:\\a\\b\\b\\.\n"
            "C:\\a\\b\\b\\..\n"
            "C:\\a\\b\\p\n"
            "C:\\a\\b\\p\\.\n"
            "C:\\a\\b\\p\\..\n"
            "C:\\a\\p\n"
            "problems: \n");
}

}  // namespace
