/*
 * Checks how a text of drive letters and roots becomes a table, and how mounting a table picks the
 * current drive and each drive's current directory. The mount tests first move the process with
 * chdir, since the outcome depends on its working directory, then mount and read the state back by
 * letter. That state belongs to the process, so a later successful mount in the same test replaces
 * the earlier one.
 */
#include "dos/drives.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "dos/current_dir.h"
#include "support/temp_tree.h"

namespace {

TEST(ParseDriveTable, ReadsLettersAndRoots) {
  auto table = dos::ParseDriveTable("C=/srv/data;d=/mnt/usb;");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->size(), 2u);
  EXPECT_EQ((*table)[0].Letter, 'C');
  EXPECT_EQ((*table)[0].Root, "/srv/data");
  EXPECT_EQ((*table)[1].Letter, 'D');
  EXPECT_EQ((*table)[1].Root, "/mnt/usb");
  // One bad entry voids the whole text: in the last case C=/x is good, but the D without a root
  // still fails it.
  for (const char* bad : {"", ";", "C", "C=", "1=/x", "CC=/x", "C:/x", "C=/x;D"})
    EXPECT_FALSE(dos::ParseDriveTable(bad)) << bad;
}

TEST(MountDrives, CurrentDirectoriesStartAtTheWorkingDirectoryWhereItLies) {
  TempTree tree;
  tree.Dir("data");
  tree.Dir("data/work");
  tree.Dir("usb");
  ASSERT_EQ(chdir(tree.Path("data/work").c_str()), 0);
  ASSERT_TRUE(dos::MountDrives({{'C', tree.Path("data")}, {'D', tree.Path("usb")}}).Ok());
  EXPECT_EQ(dos::DriveLetters(), (std::vector<char>{'C', 'D'}));
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_EQ(dos::GetDir(), "C:\\work");
  EXPECT_EQ(dos::GetDir('d'), "D:\\");
  EXPECT_EQ(dos::GetDir('Q'), "");

  // The drive that holds the working directory most closely is current.
  ASSERT_TRUE(dos::MountDrives({{'C', tree.Root()}, {'E', tree.Path("data")}}).Ok());
  EXPECT_EQ(dos::CurrentDrive(), 'E');
  // C's root holds the working directory too, so C gets its own, longer path to the same place.
  EXPECT_EQ(dos::GetDir('C'), "C:\\data\\work");
  EXPECT_EQ(dos::GetDir('E'), "E:\\work");

  // Outside every drive: the first one, at its root, and the process with it.
  ASSERT_EQ(chdir("/"), 0);
  ASSERT_TRUE(dos::MountDrives({{'D', tree.Path("usb")}, {'F', tree.Path("data")}}).Ok());
  EXPECT_EQ(dos::CurrentDrive(), 'D');
  EXPECT_EQ(dos::GetDir(), "D:\\");
  EXPECT_EQ(TempTree::WorkingDir(), tree.Path("usb"));
}

TEST(MountDrives, AMissingRootKeepsTheOldTable) {
  TempTree tree;
  tree.MountAsC();
  dos::Status status = dos::MountDrives({{'C', tree.Root()}, {'D', tree.Path("missing")}});
  EXPECT_EQ(status.Code, dos::DosError::PathNotFound);
  EXPECT_EQ(status.OsError, ENOENT);
  EXPECT_EQ(dos::DriveLetters(), (std::vector<char>{'C'}));
  EXPECT_EQ(dos::MountDrives({{'D', "relative/path"}}).Code, dos::DosError::PathNotFound);
}

TEST(MountDrives, TheDefaultIsTheHostRootAsC) {
  TempTree tree;
  tree.Dir("a");
  ASSERT_EQ(chdir(tree.Path("a").c_str()), 0);
  ASSERT_TRUE(dos::MountDrives({}).Ok());
  EXPECT_EQ(dos::DriveLetters(), (std::vector<char>{'C'}));
  // With the host root as C:, the expected path is the host path behind "C:" with its slashes
  // turned: /tmp/t/a becomes C:\tmp\t\a.
  std::string expected = "C:" + tree.Path("a");
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(dos::GetDir(), expected);
}

}  // namespace
