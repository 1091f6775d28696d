// A file written whole and then put in the place of what was there: what
// stands at that place must survive being written to, be it a link to the
// real file or something that is not a file at all.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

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

}  // namespace
