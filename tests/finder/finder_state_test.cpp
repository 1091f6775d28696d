// The finder's zoom, kept from one run to the next in a file of its own
// beside the mask history, read only from a regular file.
#include "finder/finder_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_tree.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FinderStateTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UseFinderStateFile("");
    SetFinderZoomed(false);
  }
  TempTree tree;
};

TEST_F(FinderStateTest, TheZoomComesBackInTheNextRun) {
  std::string path = tree.Path("state/quarvel/finder");
  UseFinderStateFile(path);  // the first run: no file yet
  EXPECT_FALSE(FinderZoomed());
  ASSERT_TRUE(SetFinderZoomed(true));  // its directories made on the way
  EXPECT_EQ(Contents(path), "zoomed\n");
  UseFinderStateFile("");
  SetFinderZoomed(false);
  UseFinderStateFile(path);  // the next run
  EXPECT_TRUE(FinderZoomed());
  ASSERT_TRUE(SetFinderZoomed(false));
  EXPECT_EQ(Contents(path), "normal\n");
  UseFinderStateFile(path);
  EXPECT_FALSE(FinderZoomed());
}

TEST_F(FinderStateTest, OnlyAWholeLineOfARegularFileCounts) {
  const struct {
    const char* what;
    const char* text;  // nullptr: no regular file there
    bool zoomed;
  } cases[] = {
      {"zoomed", "zoomed\n", true},
      {"a torn write", "zoomed", false},
      {"something else", "zoomed out\n", false},
      {"an empty file", "", false},
      {"a directory", nullptr, false},
  };
  for (const auto& c : cases) {
    std::string path = tree.Path(std::string("finder-") + c.what);
    if (c.text)
      std::ofstream(path, std::ios::binary) << c.text;
    else
      mkdir(path.c_str(), 0700);
    SetFinderZoomed(!c.zoomed);
    UseFinderStateFile(path);
    EXPECT_EQ(FinderZoomed(), c.zoomed) << c.what;
    UseFinderStateFile("");
  }
}

TEST_F(FinderStateTest, AFifoInItsPlaceIsNotWaitedOn) {
  std::string path = tree.Path("finder");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Opened for reading without a writer, a FIFO would wait for one.
  UseFinderStateFile(path);
  EXPECT_FALSE(FinderZoomed());
}

TEST_F(FinderStateTest, ALinkInItsPlaceIsNeitherReadNorReplaced) {
  std::string target = tree.Path("elsewhere");
  std::ofstream(target, std::ios::binary) << "zoomed\n";
  std::string path = tree.Path("finder");
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  SetFinderZoomed(false);
  UseFinderStateFile(path);
  EXPECT_FALSE(FinderZoomed());
  EXPECT_FALSE(SetFinderZoomed(true));
  EXPECT_EQ(Contents(target), "zoomed\n");
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(FinderStateTest, ItsPlaceIsBesideTheMaskHistory) {
  testing_support::ScopedEnv state("XDG_STATE_HOME", "/srv/state");
  EXPECT_EQ(DefaultFinderStatePath(), "/srv/state/quarvel/finder");
}

}  // namespace
