/*
 * Mounts three drives, one nested in another, and joins DOS directories with names into host
 * paths. Only the directory's separators become slashes; the name is appended unchanged, so a
 * backslash or .. in it survives. An unmounted drive gives an empty path.
 */
#include "dos/host_path.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/drives.h"
#include "support/temp_tree.h"

namespace {

TEST(HostPath, JoinsTheDrivesRootTheDirectoryAndTheName) {
  TempTree tree;
  tree.Dir("sub");
  ASSERT_TRUE(dos::MountDrives({{'C', "/"}, {'D', tree.Root()}, {'E', tree.Path("sub")}}).Ok());
  const struct {
    const char* dir;
    const char* name;
    std::string path;
  } cases[] = {
      {"C:\\", "hosts", "/hosts"},
      {"C:\\etc\\", "hosts", "/etc/hosts"},
      {"D:\\", "a.txt", tree.Root() + "/a.txt"},
      {"D:\\sub\\Deep\\", "B.TXT", tree.Root() + "/sub/Deep/B.TXT"},
      {"e:\\", "name with\\backslash", tree.Path("sub") + "/name with\\backslash"},
      {"D:\\sub\\", "..", tree.Root() + "/sub/.."},
      {"Q:\\", "x", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dos::HostPath(c.dir, c.name), c.path) << c.dir << c.name;
}

}  // namespace
