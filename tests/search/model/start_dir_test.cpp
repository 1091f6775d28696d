// The search puts the user back in the directory it started in, by that
// directory's identity: a host name may hold a backslash, which the DOS
// text of the directory cannot tell from a separator.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "dos/current_dir.h"
#include "search/model/file_search.h"
#include "search/order/file_entry.h"
#include "support/temp_tree.h"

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

}  // namespace
