// Where F3 and F4 find a listed file: the host path of each entry leads
// to that entry's own file, also where a host name holds a backslash and
// so two directories have the same DOS text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "dos/current_dir.h"
#include "dos/drives.h"
#include "search/model/file_search.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "support/temp_tree.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HostPathOf, EachEntryLeadsToItsOwnFile) {
  TempTree tree;
  tree.Dir("top");
  tree.File("top/a.txt", "top");
  tree.Dir("top/dir\\x");
  tree.File("top/dir\\x/a.txt", "backslash");
  tree.Dir("top/dir");
  tree.Dir("top/dir/x");
  tree.File("top/dir/x/a.txt", "nested");
  tree.Dir("top/sp ace");
  tree.File("top/sp ace/a.txt", "blank");
  ASSERT_TRUE(dos::MountDrives({{'C', tree.Root()}}).Ok());

  for (const char* mask : {"C:\\top\\a.txt", "C:/top/a.txt"}) {
    TSearchResult result = RunFileSearch(mask);
    ASSERT_TRUE(result.Files) << mask;
    ASSERT_EQ(result.Count, 4) << mask;
    std::map<std::string, int> seen;
    for (int i = 0; i < result.Count; ++i) {
      const auto& entry = *static_cast<const TFileEntry*>(result.Files->At(i));
      ++seen[Contents(HostPathOf(entry))];
    }
    const std::map<std::string, int> each{
        {"top", 1}, {"backslash", 1}, {"nested", 1}, {"blank", 1}};
    EXPECT_EQ(seen, each) << mask;
  }
}

TEST(HostPathOf, AnEntryMadeFromADirectoryTextUsesThatText) {
  TempTree tree;
  tree.Dir("SRC");
  tree.File("SRC/A.PAS", "pascal");
  ASSERT_TRUE(dos::MountDrives({{'C', tree.Root()}}).Ok());
  TFileEntry entry("A.PAS", 0, 0, "C:\\SRC\\");
  EXPECT_EQ(HostPathOf(entry), tree.Root() + "/SRC/A.PAS");
  EXPECT_EQ(Contents(HostPathOf(entry)), "pascal");
  TFileEntry elsewhere("A.PAS", 0, 0, "Q:\\SRC\\");
  EXPECT_EQ(HostPathOf(elsewhere), "");
}

}  // namespace
