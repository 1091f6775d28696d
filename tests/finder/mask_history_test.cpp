// The masks searched before, kept across runs in a file of their own.
#include "finder/mask_history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_tree.h"
#include "tv/core/history_list.h"

namespace {

// Runs the mask history through real files in a temporary tree. UseMaskHistoryFile reads a file
// into the history list under kMaskHistoryId, HistoryAdd changes that list, and SaveMaskHistory
// writes it back, one mask to a line. The list outlives a single test, so the fixture clears it
// before and after each one; clearing it and naming the same file again stands for a new run.
// Files are read and written in binary, so line ends are compared byte for byte.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MaskHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { tv::HistoryClear(); }
  void TearDown() override {
    UseMaskHistoryFile("");
    tv::HistoryClear();
  }
  std::vector<std::string> Masks() const { return tv::HistoryItems(kMaskHistoryId); }

  TempTree tree;
};

TEST_F(MaskHistoryTest, TheHistoryComesBackInTheNextRun) {
  std::string path = tree.Path("state/quarvel/masks");
  UseMaskHistoryFile(path);  // the first run: no file yet
  EXPECT_TRUE(Masks().empty());
  tv::HistoryAdd(kMaskHistoryId, "*.txt");
  tv::HistoryAdd(kMaskHistoryId, "C:\\SRC\\*.PAS");
  ASSERT_TRUE(SaveMaskHistory());  // its directories made on the way
  // The mask added last is on the first line, and loading has to keep that order, not turn it
  // round.
  EXPECT_EQ(Contents(path), "C:\\SRC\\*.PAS\n*.txt\n");
  tv::HistoryClear();
  UseMaskHistoryFile(path);  // the next run
  EXPECT_EQ(Masks(), (std::vector<std::string>{"C:\\SRC\\*.PAS", "*.txt"}));
}

TEST_F(MaskHistoryTest, ATornOrOddFileGivesWhatItHoldsWhole) {
  std::string path = tree.Path("masks");
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // it is loaded. Only two masks survive: the empty line, the one with a control byte, the
  // 500-character one, the second *.c and the unended *.p all drop out.
  std::ofstream(path, std::ios::binary) << "*.c\n\n*.h\nbad\x01mask\n" + std::string(500, 'x') +
                                               "\n*.c\n*.p";  // torn in the last line
  UseMaskHistoryFile(path);
  EXPECT_EQ(Masks(), (std::vector<std::string>{"*.c", "*.h"}));
}

TEST_F(MaskHistoryTest, AnOversizedFileGivesAHundredMasksFromItsStart) {
  std::string path = tree.Path("masks"), text;
  for (int i = 0; i < 200000; ++i)
    text += "*." + std::to_string(i) + "\n";
  std::ofstream(path, std::ios::binary) << text;
  UseMaskHistoryFile(path);
  // Of the lines *.0 to *.199999 the first hundred count, so the last one kept is *.99.
  ASSERT_EQ(Masks().size(), 100u);
  EXPECT_EQ(Masks().front(), "*.0");
  EXPECT_EQ(Masks().back(), "*.99");
}

TEST_F(MaskHistoryTest, AHomeThatCannotBeWrittenKeepsTheHistoryForTheRun) {
  // A file where the directory should be: nothing can be made below it.
  tree.File("state", "not a directory");
  std::string path = tree.Path("state/quarvel/masks");
  UseMaskHistoryFile(path);
  tv::HistoryAdd(kMaskHistoryId, "*.txt");
  EXPECT_FALSE(SaveMaskHistory());
  EXPECT_EQ(Masks(), (std::vector<std::string>{"*.txt"}));
  EXPECT_EQ(Contents(tree.Path("state")), "not a directory");
}

TEST_F(MaskHistoryTest, TheFileIsReplacedWholeAndAMaskWithALineBreakIsLeftOut) {
  std::string path = tree.Path("masks");
  // Far longer than what is saved next: writing over it without truncating would leave a tail of y
  // behind.
  std::ofstream(path, std::ios::binary) << std::string(5000, 'y') + "\n";
  UseMaskHistoryFile(path);
  tv::HistoryAdd(kMaskHistoryId, "*.a");
  // Written out, this would read back as two masks.
  tv::HistoryAdd(kMaskHistoryId, "two\nlines");
  ASSERT_TRUE(SaveMaskHistory());
  EXPECT_EQ(Contents(path), "*.a\n");
}

TEST_F(MaskHistoryTest, ThePlaceFollowsXdgStateHomeElseTheHome) {
  {
    testing_support::ScopedEnv state("XDG_STATE_HOME", "/var/state");
    testing_support::ScopedEnv home("HOME", "/home/ann");
    EXPECT_EQ(DefaultMaskHistoryPath(), "/var/state/quarvel/masks");
  }
  {
    testing_support::ScopedEnv state("XDG_STATE_HOME", "relative");  // not absolute: not used
    testing_support::ScopedEnv home("HOME", "/home/ann");
    EXPECT_EQ(DefaultMaskHistoryPath(), "/home/ann/.local/state/quarvel/masks");
  }
  {
    testing_support::ScopedEnv state("XDG_STATE_HOME", std::nullopt);
    testing_support::ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(DefaultMaskHistoryPath(), "");
  }
}

}  // namespace
