// The search puts the user back in the directory it started in, by that
// directory's identity: a host name may hold a backslash, which the DOS
// text of the directory cannot tell from a separator.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/current_dir.h"
#include "search/model/file_search.h"
#include "search/order/file_entry.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace {

struct Identity {
  dev_t dev;
  ino_t ino;
  bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return {st.st_dev, st.st_ino};
}

std::vector<std::string> Found(const TSearchResult& result) {
  std::vector<std::string> lines;
  for (int i = 0; i < result.Count; ++i) {
    auto* e = static_cast<TFileEntry*>(result.Files->At(i));
    lines.push_back(std::string(e->Dir()) + std::string(e->Name()));
  }
  return lines;
}

// The start directory is the host's a\b/x, whose DOS text C:\a\b\x also
// reads as a/b/x; in the second tree that other directory exists too.
TEST(StartDir, TheSearchReturnsToTheDirectoryItselfNotToItsText) {
  for (bool twin : {false, true}) {
    SCOPED_TRACE(twin ? "a/b/x exists too" : "only a\\b/x");
    TempTree tree;
    tree.Dir("a\\b");
    tree.Dir("a\\b/x");
    tree.File("a\\b/x/IN.TXT");
    if (twin) {
      tree.Dir("a");
      tree.Dir("a/b");
      tree.Dir("a/b/x");
      tree.File("a/b/x/OTHER.TXT");
    }
    tree.MountAsC();
    ASSERT_TRUE(dos::ChDirChild("a\\b").Ok());
    ASSERT_TRUE(dos::ChDirChild("x").Ok());
    ASSERT_EQ(dos::GetDir(), "C:\\a\\b\\x");

    // A search elsewhere, and back.
    TSearchResult away = RunFileSearch("C:\\*.NONE");
    EXPECT_EQ(SearchProblemsText(away.Problems), "");
    EXPECT_EQ(IdentityOf("."), IdentityOf(tree.Path("a\\b/x")));
    EXPECT_EQ(dos::GetDir(), "C:\\a\\b\\x");

    // The next relative search walks the directory the user stands in.
    TSearchResult here = RunFileSearch("*.TXT");
    EXPECT_EQ(SearchProblemsText(here.Problems), "");
    EXPECT_EQ(Found(here), std::vector<std::string>{"C:\\a\\b\\x\\IN.TXT"});
    EXPECT_EQ(IdentityOf("."), IdentityOf(tree.Path("a\\b/x")));
  }
}

// What a search of "where the user stands" finds, with the list and the
// problems as the finder says them, one text.
std::string SearchText(const std::string& mask) {
  TSearchResult result = RunFileSearch(mask);
  std::string text = mask + ":";
  for (const std::string& line : Found(result))
    text += " " + line;
  return text + " [" + SearchProblemsText(result.Problems) + "]";
}

// The program starts in a directory the process holds but whose path it
// cannot pass (a parent without search permission), or in one that was
// removed: the first is searched itself, the second nowhere; the root of
// the drive never stands in for either.
TEST(StartDir, ASearchStartsWhereTheUserStandsOrNowhere) {
  TempTree tree;
  tree.Dir("p");
  tree.Dir("p/locked");
  tree.Dir("p/locked/q");
  tree.Dir("q");
  tree.File("p/locked/q/right.txt");
  tree.File("q/root-q.txt");
  tree.Dir("gone");
  const std::string root = tree.Root();
  const struct {
    const char* start;  // where the program starts, below the root
    bool removed;       // removed once the program stands in it
    const char* seen;
  } cases[] = {
      {"p/locked/q", false,
       "C:\\p\\locked\\q *.txt: C:\\p\\locked\\q\\right.txt [] C:*.txt: "
       "C:\\p\\locked\\q\\right.txt []"},
      {"gone", true,
       "C:\\ *.txt: [Cannot search the working directory: path not found (No such file or "
       "directory).] C:*.txt: [Cannot search the working directory: path not found (No such "
       "file or directory).] C:\\q\\*.txt: C:\\q\\root-q.txt []"},
  };
  const std::string back = TempTree::WorkingDir();
  for (const auto& c : cases) {
    // The program is started there, before the way is shut or the
    // directory goes.
    std::string start = root + "/" + c.start;
    ASSERT_EQ(chdir(start.c_str()), 0) << start;
    chmod(tree.Path("p/locked").c_str(), 0644);
    if (c.removed) {
      ASSERT_EQ(rmdir(start.c_str()), 0) << start;
    }
    std::string seen = RunUnprivileged([&] {
      dos::MountDrives({{'C', root}});
      std::string text = dos::GetDir() + " " + SearchText("*.txt") + " " + SearchText("C:*.txt");
      if (c.removed)
        text += " " + SearchText("C:\\q\\*.txt");
      return text;
    });
    EXPECT_EQ(seen, c.seen) << c.start;
    chmod(tree.Path("p/locked").c_str(), 0755);
    ASSERT_EQ(chdir(back.c_str()), 0);
  }
}

}  // namespace
