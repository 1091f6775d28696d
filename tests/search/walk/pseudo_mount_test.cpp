// A pseudo file system below the start is not entered, and is known by the
// directory's own file system: a plain directory reached through a bind
// mount is entered, whatever its name and its parent's identity.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "search/model/search_problems.h"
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

// Whether this process is the walk that WalkWithOwnMounts starts (then it
// has walked).
bool WalkedHere() {
  const char* root = std::getenv(kTreeVariable);
  if (root == nullptr)
    return false;
  WalkTheMountedTree(root, std::getenv(kOutVariable));
  return true;
}

// In a mount namespace of its own, made in a child: `makeMounts` makes the
// mounts, then a fresh process of this test walks `tree` (so that its table
// of mounts is the one that holds them); `beforeWalk` may change what that
// process sees, by its pid, before it starts. Gives the walk's lines, or
// "cannot mount: ..." from either.
std::string WalkWithOwnMounts(const TempTree& tree,
                              const std::function<std::string()>& makeMounts,
                              const std::function<std::string(pid_t)>& beforeWalk) {
  std::string out = tree.Root() + "-walk.txt";  // beside the tree, not in it
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter =
      std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::string text = ChildText([&]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0)
      return Why("unshare");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return Why("private mounts");
    if (std::string why = makeMounts(); !why.empty())
      return why;
    int go[2];
    if (pipe(go) != 0)
      return Why("pipe");
    pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char byte = 0;
      if (read(go[0], &byte, 1) != 1)
        _exit(96);
      setenv(kTreeVariable, tree.Root().c_str(), 1);
      setenv(kOutVariable, out.c_str(), 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execl("/proc/self/exe", "search_tests", filter.c_str(), static_cast<char*>(nullptr));
      _exit(97);
    }
    close(go[0]);
    std::string why = beforeWalk ? beforeWalk(pid) : std::string();
    // No byte: the walk does not start.
    if (write(go[1], "g", why.empty() ? 1 : 0) < 0 && why.empty())
      why = Why("pipe");
    close(go[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!why.empty())
      return why;
    std::ifstream file(out);
    std::stringstream lines;
    lines << file.rdbuf();
    return lines.str();
  });
  unlink(out.c_str());
  return text;
}

TEST(PseudoMounts, KnownByTheDirectorysOwnFileSystemNotByItsParentAndName) {
  if (WalkedHere())
    return;
  if (geteuid() != 0)
    GTEST_SKIP() << "mounting needs root, in a mount namespace of its own";
  TempTree tree;
  tree.Dir("a");
  tree.Dir("a/p");
  tree.Dir("a/b");
  tree.File("a/IN.TXT");
  // proc at a/p, and a itself bound at a/b: a/b/p is the plain directory.
  std::string text = WalkWithOwnMounts(
      tree,
      [&]() -> std::string {
        if (mount("proc", tree.Path("a/p").c_str(), "proc", 0, nullptr) != 0)
          return Why("proc");
        if (mount(tree.Path("a").c_str(), tree.Path("a/b").c_str(), nullptr, MS_BIND, nullptr) != 0)
          return Why("bind");
        return "";
      },
      {});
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

// An automount point is never opened: opening it would mount what it
// stands for. It is known by its name and, looked at without opening it,
// by its device, which the table of mounts gives for the automount file
// system. A host with no automounter has no such mount, so the table the
// walk reads is one made here: bound over the walking process's own
// /proc/self/mountinfo, it names the tree's `auto` as an automount point
// on the tree's own device (so that nothing but that probe keeps the walk
// out). A directory of the same name on another device is entered.
TEST(PseudoMounts, AnAutomountPointIsKnownByItsNameAndDeviceAndNeverEntered) {
  if (WalkedHere())
    return;
  if (geteuid() != 0)
    GTEST_SKIP() << "mounting needs root, in a mount namespace of its own";
  TempTree tree;
  tree.Dir("auto");
  tree.File("auto/IN.TXT");
  tree.Dir("x");
  tree.Dir("x/auto");
  std::string table = tree.Root() + "-mountinfo";
  std::string text = WalkWithOwnMounts(
      tree,
      [&]() -> std::string {
        if (mount("tmpfs", tree.Path("x/auto").c_str(), "tmpfs", 0, nullptr) != 0)
          return Why("tmpfs");
        tree.File("x/auto/IN.TXT");
        struct stat st {};
        if (stat(tree.Path("auto").c_str(), &st) != 0)
          return Why("stat");
        std::ofstream file(table);
        file << "900 1 " << major(st.st_dev) << ":" << minor(st.st_dev) << " / "
             << tree.Path("auto") << " rw,relatime shared:9 - autofs systemd-1 rw,fd=1\n";
        return "";
      },
      [&](pid_t pid) -> std::string {
        std::string own = "/proc/" + std::to_string(pid) + "/mountinfo";
        if (mount(table.c_str(), own.c_str(), nullptr, MS_BIND, nullptr) != 0)
          return Why("the table over /proc/PID/mountinfo");
        return "";
      });
  unlink(table.c_str());
  if (text.rfind("cannot mount", 0) == 0)
    GTEST_SKIP() << text;
  EXPECT_EQ(text,
            "C:\\auto\n"
            "C:\\x\n"
            "C:\\x\\.\n"
            "C:\\x\\..\n"
            "C:\\x\\auto\n"
            "C:\\x\\auto\\.\n"
            "C:\\x\\auto\\..\n"
            "C:\\x\\auto\\IN.TXT\n"
            "problems: \n");
}

}  // namespace
