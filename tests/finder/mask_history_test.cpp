// The masks searched before, kept across runs in a file of their own.
#include "finder/mask_history.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/pseudo_terminal.h"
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

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d))
      names.insert(entry->d_name);
    closedir(d);
  }
  return names;
}

// The master side of a pseudo terminal, closed at the end.
struct Master {
  explicit Master(int f) : fd(f) {}
  ~Master() {
    if (fd >= 0)
      close(fd);
  }
  Master(const Master&) = delete;
  Master& operator=(const Master&) = delete;
  int fd;
};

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

std::string Lines(const std::vector<std::string>& masks) {
  std::string text;
  for (const std::string& mask : masks)
    text += mask + "\n";
  return text;
}

// What is not our own regular file is neither read nor replaced: the
// history holds for the run only, and what stands there stays as it was.
// A pipe or a terminal must not even be waited on.
TEST_F(MaskHistoryTest, WhatIsNotOurOwnFileIsNeitherReadNorReplaced) {
  const bool root = geteuid() == 0;
  std::string slave;
  Master master(testing_support::OpenPseudoTerminal(slave));
  ASSERT_GE(master.fd, 0);
  // Keys typed at the terminal, there to be read if it were read.
  ASSERT_EQ(write(master.fd, "*.typed\n", 8), 8);
  const struct {
    const char* what;
    std::function<std::string(TempTree&)> make;  // makes it, gives what it holds
  } cases[] = {
      {"a link to a file of masks",
       [](TempTree& t) {
         t.File("elsewhere", "*.theirs\n*.b\n");
         t.Link(t.Path("elsewhere"), "masks");
         return std::string("*.theirs\n*.b\n");
       }},
      {"a link to nothing",
       [](TempTree& t) {
         t.Link(t.Path("nothing"), "masks");
         return std::string();
       }},
      {"a pipe",
       [](TempTree& t) {
         mkfifo(t.Path("masks").c_str(), 0600);
         return std::string();
       }},
      {"a link to a terminal",
       [&slave](TempTree& t) {
         t.Link(slave, "masks");
         return std::string();
       }},
      {"a directory",
       [](TempTree& t) {
         t.Dir("masks");
         return std::string();
       }},
      {"another user's file",
       [root](TempTree& t) {
         t.File("masks", "*.theirs\n");
         if (root && chown(t.Path("masks").c_str(), 65534, 65534) != 0)
           return std::string("chown failed");
         return std::string("*.theirs\n");
       }},
  };
  for (const auto& c : cases) {
    if (!root && std::string(c.what) == "another user's file")
      continue;  // only root can give a file to another user
    SCOPED_TRACE(c.what);
    TempTree t;
    std::string held = c.make(t);
    struct stat before {};
    ASSERT_EQ(lstat(t.Path("masks").c_str(), &before), 0);
    UseMaskHistoryFile(t.Path("masks"));
    EXPECT_TRUE(Masks().empty()) << Lines(Masks());
    tv::HistoryAdd(kMaskHistoryId, "*.mine");
    EXPECT_FALSE(SaveMaskHistory());
    EXPECT_EQ(Masks(), (std::vector<std::string>{"*.mine"}));
    struct stat after {};
    ASSERT_EQ(lstat(t.Path("masks").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (!held.empty()) {
      EXPECT_EQ(Contents(t.Path("masks")), held);
    }
    EXPECT_FALSE(Names(t.Root()).contains(".masks")) << "nothing left beside it";
    UseMaskHistoryFile("");
    tv::HistoryClear();
  }
  // The terminal's keys are still there for whoever reads it.
  char typed[16] = {};
  int slaveFd = open(slave.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
  ASSERT_GE(slaveFd, 0);
  EXPECT_EQ(read(slaveFd, typed, sizeof typed), 8);
  close(slaveFd);
}

// A file larger than any history offers its first masks for the run, but
// is not cut down to a history.
TEST_F(MaskHistoryTest, AFileLargerThanAHistoryIsNotReplaced) {
  std::string path = tree.Path("masks"), text;
  for (int i = 0; i < 20000; ++i)
    text += "*." + std::to_string(i) + "\n";
  std::ofstream(path, std::ios::binary) << text;
  UseMaskHistoryFile(path);
  EXPECT_EQ(Masks().size(), 100u);
  tv::HistoryAdd(kMaskHistoryId, "*.mine");
  EXPECT_FALSE(SaveMaskHistory());
  EXPECT_EQ(Contents(path), text);
}

// Two programs open at once: what the other wrote since this one read the
// file stays, after the masks this one searched since.
TEST_F(MaskHistoryTest, TwoProgramsAtOnceKeepEachOthersMasks) {
  std::string hundred;
  std::vector<std::string> first99;
  for (int i = 0; i < 100; ++i) {
    hundred += "*.t" + std::to_string(i) + "\n";
    if (i < 99)
      first99.push_back("*.t" + std::to_string(i));
  }
  const struct {
    const char* what;
    std::optional<std::string> atStart;  // the file when this program starts
    std::vector<std::string> searched;   // this program's searches, in turn
    std::optional<std::string> written;  // the file as the other left it
    std::string expected;
  } cases[] = {
      {"the other added a mask", "*.a\n", {"*.mine"}, "*.theirs\n*.a\n", "*.mine\n*.theirs\n*.a\n"},
      {"both searched an old mask again",
       "*.a\n*.b\n",
       {"*.b"},
       "*.c\n*.a\n*.b\n",
       "*.b\n*.c\n*.a\n"},
      {"this one searched several",
       "*.a\n",
       {"*.x", "*.a", "*.y"},
       "*.z\n*.a\n",
       "*.y\n*.a\n*.x\n*.z\n"},
      {"no file at the start, the other made one", std::nullopt, {"*.x"}, "*.y\n", "*.x\n*.y\n"},
      {"the other wrote nothing", "*.a\n*.b\n", {"*.c"}, std::nullopt, "*.c\n*.a\n*.b\n"},
      {"the other's history is full", "*.a\n", {"*.mine"}, hundred, "*.mine\n" + Lines(first99)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree t;
    std::string path = t.Path("masks");
    if (c.atStart)
      std::ofstream(path, std::ios::binary) << *c.atStart;
    UseMaskHistoryFile(path);
    if (c.written)
      std::ofstream(path, std::ios::binary) << *c.written;
    for (const std::string& mask : c.searched)
      tv::HistoryAdd(kMaskHistoryId, mask);
    ASSERT_TRUE(SaveMaskHistory());
    EXPECT_EQ(Contents(path), c.expected);
    // The drop-down offers what the file holds.
    EXPECT_EQ(Lines(Masks()), c.expected);
    UseMaskHistoryFile("");
    tv::HistoryClear();
  }
}

TEST_F(MaskHistoryTest, EachSaveTakesInWhatTheOtherWroteSinceTheLast) {
  std::string path = tree.Path("masks");
  std::ofstream(path, std::ios::binary) << "*.a\n";
  UseMaskHistoryFile(path);
  tv::HistoryAdd(kMaskHistoryId, "*.m1");
  ASSERT_TRUE(SaveMaskHistory());
  EXPECT_EQ(Contents(path), "*.m1\n*.a\n");
  std::ofstream(path, std::ios::binary) << "*.o1\n*.m1\n*.a\n";  // the other's search
  tv::HistoryAdd(kMaskHistoryId, "*.m2");
  ASSERT_TRUE(SaveMaskHistory());
  EXPECT_EQ(Contents(path), "*.m2\n*.o1\n*.m1\n*.a\n");
}

}  // namespace
