// A file written whole and then put in the place of what was there: what
// stands at that place must survive being written to, be it a link to the
// real file or something that is not a file at all.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dos/atomic_file.h"
#include "support/temp_tree.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
  dos::TAtomicFile file;
  return file.Open(path, error) && file.Write(text, error) && file.Commit(error);
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
        names.insert(entry->d_name);
    closedir(d);
  }
  return names;
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(AtomicFileTest, ALinkStaysALinkAndItsFileIsReplaced) {
  TempTree tree;
  tree.Dir("real");
  tree.File("real/masks", "old\n");
  // Both a link by a relative name and one by an absolute name.
  tree.Link("real/masks", "relative");
  tree.Link(tree.Path("real/masks"), "absolute");
  for (const char* name : {"relative", "absolute"}) {
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_TRUE(WriteWhole(tree.Path(name), std::string("new by ") + name + "\n", error)) << error;
    EXPECT_TRUE(IsLink(tree.Path(name)));
    EXPECT_EQ(Contents(tree.Path("real/masks")), std::string("new by ") + name + "\n");
  }
}

TEST(AtomicFileTest, WhatIsNotARegularFileIsLeftAsItWas) {
  TempTree tree;
  std::string fifo = tree.Path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  tree.Link(fifo, "link-to-pipe");
  for (const std::string& path : {fifo, tree.Path("link-to-pipe")}) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_FALSE(WriteWhole(path, "list\n", error));
    EXPECT_EQ(error, "it is not a regular file");
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  }
  // Nothing was left beside it either.
  EXPECT_EQ(Names(tree.Root()), (std::set<std::string>{"link-to-pipe", "pipe"}));
}

// A link that names nothing yet: the file it names is made there, and the
// link stays, as for a link whose file is there.
TEST(AtomicFileTest, ALinkToNothingYetMakesTheFileItNames) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // target, link
    const char* made;                                        // the file made, under the tree's root
  } cases[] = {
      {"a relative link", {{"list.txt", "save"}}, "list.txt"},
      {"a link into a directory", {{"out/list.txt", "save"}}, "out/list.txt"},
      {"an absolute link", {{"@/out/abs.txt", "save"}}, "out/abs.txt"},
      {"a link to a link", {{"second", "save"}, {"out/end.txt", "second"}}, "out/end.txt"},
      {"a link from a directory", {{"../out/up.txt", "out/save"}}, "out/up.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.Dir("out");
    for (const auto& [target, link] : c.links)
      tree.Link(target[0] == '@' ? tree.Root() + target.substr(1) : target, link);
    std::string link = tree.Path(c.links.front().second);
    std::string error;
    ASSERT_TRUE(WriteWhole(link, "the list\n", error)) << error;
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(Contents(tree.Path(c.made)), "the list\n");
  }
}

TEST(AtomicFileTest, ALinkIntoNoDirectoryFailsAndStays) {
  TempTree tree;
  tree.Link("missing/list.txt", "save");
  std::string error;
  EXPECT_FALSE(WriteWhole(tree.Path("save"), "the list\n", error));
  EXPECT_EQ(error, std::strerror(ENOENT));
  EXPECT_TRUE(IsLink(tree.Path("save")));
  EXPECT_EQ(Names(tree.Root()), (std::set<std::string>{"save"}));
}

// In a directory anyone may write to and only owners delete from, another
// user's link is not followed: it could send the file anywhere.
TEST(AtomicFileTest, AnotherUsersLinkInASharedDirectoryIsNotFollowed) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root can give a link to another user";
  TempTree tree;
  tree.Dir("shared");
  ASSERT_EQ(chmod(tree.Path("shared").c_str(), 01777), 0);
  tree.File("mine.txt", "mine\n");
  const struct {
    const char* what;
    uid_t owner;
    bool follows;
  } cases[] = {{"another user's", 65534, false}, {"our own", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string link = tree.Path("shared/save");
    unlink(link.c_str());
    tree.Link(tree.Path("mine.txt"), "shared/save");
    ASSERT_EQ(lchown(link.c_str(), c.owner, c.owner), 0);
    std::string error;
    EXPECT_EQ(WriteWhole(link, std::string("by ") + c.what + "\n", error), c.follows) << error;
    EXPECT_EQ(Contents(tree.Path("mine.txt")),
              c.follows ? std::string("by ") + c.what + "\n" : std::string("mine\n"));
    EXPECT_TRUE(IsLink(link));
  }
}

// Our own regular file only: a link, another user's file or a pipe is left
// as it was, and a file that is not there yet is made.
TEST(AtomicFileTest, OwnFileOnlyReplacesNothingElse) {
  TempTree tree;
  tree.File("real", "real\n");
  tree.File("own", "old\n");
  tree.Link("real", "link");
  tree.Link("nothing", "dangling");
  ASSERT_EQ(mkfifo(tree.Path("pipe").c_str(), 0600), 0);
  const bool root = geteuid() == 0;
  if (root) {
    tree.File("theirs", "theirs\n");
    ASSERT_EQ(chown(tree.Path("theirs").c_str(), 65534, 65534), 0);
  }
  const struct {
    const char* name;
    bool written;
    const char* error;
  } cases[] = {
      {"own", true, ""},
      {"new", true, ""},
      {"link", false, "it is a link"},
      {"dangling", false, "it is a link"},
      {"pipe", false, "it is not a regular file"},
      {"theirs", false, "it is another user's file"},
  };
  for (const auto& c : cases) {
    if (!root && std::string(c.name) == "theirs")
      continue;
    SCOPED_TRACE(c.name);
    std::string error;
    dos::TAtomicFile file;
    bool ok = file.Open(tree.Path(c.name), error, dos::TAtomicFile::TReplace::OwnFileOnly) &&
              file.Write("history\n", error) && file.Commit(error);
    EXPECT_EQ(ok, c.written);
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(Contents(tree.Path("own")), "history\n");
  EXPECT_EQ(Contents(tree.Path("new")), "history\n");
  EXPECT_EQ(Contents(tree.Path("real")), "real\n");
  EXPECT_TRUE(IsLink(tree.Path("link")));
  EXPECT_TRUE(IsLink(tree.Path("dangling")));
  EXPECT_FALSE(Names(tree.Root()).contains("nothing"));
  if (root) {
    EXPECT_EQ(Contents(tree.Path("theirs")), "theirs\n");
  }
}

}  // namespace
