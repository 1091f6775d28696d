#include "dos/current_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/wildcard.h"
#include "support/temp_tree.h"

namespace {

// C: is a tree with SRC/UTIL, a lower-case docs, a file and a link;
// D: a second tree with X.
class CurrentDirTest : public testing::Test {
 protected:
  void SetUp() override {
    tree_.Dir("c");
    tree_.Dir("c/SRC");
    tree_.Dir("c/SRC/UTIL");
    tree_.Dir("c/docs");
    tree_.File("c/file.txt");
    tree_.Link("SRC", "c/srclink");
    tree_.Dir("d");
    tree_.Dir("d/X");
    ASSERT_EQ(chdir(tree_.Root().c_str()), 0);
    ASSERT_TRUE(dos::MountDrives({{'C', tree_.Path("c")}, {'D', tree_.Path("d")}}).Ok());
  }

  TempTree tree_;
};

TEST_F(CurrentDirTest, PathFormsChangeDirectoryAndDrive) {
  struct Case {
    const char* path;
    const char* dir;   // GetDir() after
    const char* host;  // the process's directory after, below the tree
  };
  const Case cases[] = {
      {"C:\\SRC", "C:\\SRC", "c/SRC"},
      {"UTIL", "C:\\SRC\\UTIL", "c/SRC/UTIL"},
      {"..", "C:\\SRC", "c/SRC"},
      {"C:\\", "C:\\", "c"},
      {"C:\\SRC\\", "C:\\SRC", "c/SRC"},
      {"\\docs", "C:\\docs", "c/docs"},
      {"c:\\src\\util", "C:\\SRC\\UTIL", "c/SRC/UTIL"},
      {"\\DOCS", "C:\\docs", "c/docs"},
      {"..\\SRC\\.\\UTIL\\..", "C:\\SRC", "c/SRC"},
      {"D:\\X", "D:\\X", "d/X"},
      {"C:", "C:\\SRC", "c/SRC"},  // the drive alone: its own current directory
      {"d:", "D:\\X", "d/X"},
      {"", "D:\\X", "d/X"},
      {".", "D:\\X", "d/X"},
      {"C:UTIL", "C:\\SRC\\UTIL", "c/SRC/UTIL"},
      {"C:/SRC", "C:\\SRC", "c/SRC"},
  };
  for (const Case& c : cases) {
    dos::Status status = dos::ChDir(c.path);
    EXPECT_TRUE(status.Ok()) << c.path << ": " << status.Message();
    EXPECT_EQ(dos::GetDir(), c.dir) << c.path;
    EXPECT_EQ(TempTree::WorkingDir(), tree_.Path(c.host)) << c.path;
  }
}

TEST_F(CurrentDirTest, EachDriveKeepsItsOwnDirectory) {
  ASSERT_TRUE(dos::ChDir("D:\\X").Ok());
  ASSERT_TRUE(dos::ChDir("C:\\SRC\\UTIL").Ok());
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_EQ(dos::GetDir('D'), "D:\\X");
  EXPECT_EQ(dos::FExpand("."), "C:\\SRC\\UTIL");
  EXPECT_EQ(dos::FExpand("..\\x.txt"), "C:\\SRC\\x.txt");
  EXPECT_EQ(dos::FExpand("D:sub"), "D:\\X\\sub");
  EXPECT_EQ(dos::FExpand("\\a\\..\\b"), "C:\\b");
}

TEST_F(CurrentDirTest, FailuresSayWhyAndChangeNothing) {
  ASSERT_TRUE(dos::ChDir("C:\\SRC").Ok());
  struct Case {
    const char* path;
    dos::DosError code;
    int osError;
  };
  const Case cases[] = {
      {"missing", dos::DosError::PathNotFound, ENOENT},
      {"C:\\missing\\deeper", dos::DosError::PathNotFound, ENOENT},
      {"C:\\file.txt", dos::DosError::PathNotFound, ENOTDIR},
      {"Q:", dos::DosError::InvalidDrive, 0},
      {"Q:\\SRC", dos::DosError::InvalidDrive, 0},
      {"1:\\", dos::DosError::InvalidDrive, 0},
      {"?:SRC", dos::DosError::InvalidDrive, 0},
      {"C:\\..", dos::DosError::AboveRoot, 0},
      {"D:\\X\\..\\..", dos::DosError::AboveRoot, 0},
      {"c:/SRC/../..", dos::DosError::AboveRoot, 0},
      {"a/b", dos::DosError::PathNotFound, ENOENT},
  };
  for (const Case& c : cases) {
    dos::Status status = dos::ChDir(c.path);
    EXPECT_EQ(status.Code, c.code) << c.path;
    EXPECT_EQ(status.OsError, c.osError) << c.path;
    EXPECT_FALSE(status.Message().empty()) << c.path;
    EXPECT_EQ(dos::GetDir(), "C:\\SRC") << c.path;
    EXPECT_EQ(dos::GetDir('D'), "D:\\") << c.path;
    EXPECT_EQ(TempTree::WorkingDir(), tree_.Path("c/SRC")) << c.path;
  }
  EXPECT_EQ(dos::ChDir("C:\\file.txt").Message(), "path not found (Not a directory)");
}

// A directory named in a path is found without regard to case as a mask's
// letters are, those beyond ASCII too: whatever the file part of a mask
// takes as the same name, the directory part does.
TEST_F(CurrentDirTest, DirectoryNamesFoldCaseAsMaskLettersDo) {
  struct Case {
    const char* host;   // the directory as it is on the disk
    const char* typed;  // as the path names it
    bool found;
  };
  const Case cases[] = {
      {"S\xC3\xB6hne", "S\xC3\x96HNE", true},                          // Söhne as SÖHNE
      {"S\xC3\xB6hne", "s\xC3\xb6hne", true},                          // and as söhne
      {"\xC3\x86R\xC3\x98", "\xC3\xA6r\xC3\xB8", true},                // ÆRØ as ærø
      {"\xD0\xB4\xD0\xBE\xD0\xBC", "\xD0\x94\xD0\x9E\xD0\x9C", true},  // дом as ДОМ
      {"\xCF\x83\xCF\x82", "\xCE\xA3\xCE\xA3", true},                  // σς as ΣΣ
      {"stra\xC3\x9F"
       "e",
       "STRA\xE1\xBA\x9E"
       "E",
       true},  // straße as STRAẞE
      {"stra\xC3\x9F"
       "e",
       "STRASSE", false},  // one letter is not two
      {"Kelvin",
       "\xE2\x84\xAA"
       "ELVIN",
       true},                                  // the Kelvin sign is a K
      {"caf\xC3\xA9", "CAFE\xCC\x81", false},  // é and e with an accent after
      {"caf\xC3\xA9", "CAF\xC3\x89", true},
      {"x\xFF"
       "y",
       "X\xFF"
       "Y",
       true},  // a stray byte is itself
      {"x\xFF"
       "y",
       "X\xFE"
       "Y",
       false},
      {"x\xC3"
       "y",
       "X\xC3\xA9", false},  // a lead byte alone
      {"lower", "LOWER", true},
  };
  for (const Case& c : cases) {
    std::string parent = std::string("c/fold") + std::to_string(&c - cases);
    tree_.Dir(parent);
    tree_.Dir(parent + "/" + c.host);
    std::string dosParent = "C:\\" + parent.substr(2);
    dos::Status status = dos::ChDir(dosParent + "\\" + c.typed);
    EXPECT_EQ(status.Ok(), c.found) << c.typed;
    // The file part of a mask takes the two names as the same exactly when
    // the directory part does.
    EXPECT_EQ(dos::MatchesWildcard(c.typed, c.host), c.found) << c.typed;
    if (c.found) {
      EXPECT_EQ(dos::GetDir(), dosParent + "\\" + c.host) << c.typed;
      EXPECT_EQ(TempTree::WorkingDir(), tree_.Path(parent + "/" + c.host)) << c.typed;
    }
    ASSERT_TRUE(dos::ChDir("C:\\").Ok());
  }
}

TEST_F(CurrentDirTest, ASubdirectoryNamedLikeABadDriveIsStillEntered) {
  tree_.Dir("c/SRC/1:");
  ASSERT_TRUE(dos::ChDir("C:\\SRC").Ok());
  EXPECT_EQ(dos::ChDir("2:").Code, dos::DosError::InvalidDrive);
  ASSERT_TRUE(dos::ChDir("1:").Ok());
  EXPECT_EQ(dos::GetDir(), "C:\\SRC\\1:");
}

TEST_F(CurrentDirTest, UpAtTheRootFails) {
  ASSERT_TRUE(dos::ChDir("C:\\").Ok());
  EXPECT_EQ(dos::ChDir("..").Code, dos::DosError::AboveRoot);
  EXPECT_EQ(TempTree::WorkingDir(), tree_.Path("c"));
}

TEST_F(CurrentDirTest, UpAfterALinkReturnsToTheParentByName) {
  tree_.Link("SRC/UTIL", "c/utillink");
  ASSERT_TRUE(dos::ChDir("C:\\utillink").Ok());
  EXPECT_EQ(dos::GetDir(), "C:\\utillink");
  EXPECT_EQ(TempTree::WorkingDir(), tree_.Path("c/SRC/UTIL"));
  ASSERT_TRUE(dos::ChDir("..").Ok());
  EXPECT_EQ(dos::GetDir(), "C:\\");
  EXPECT_EQ(TempTree::WorkingDir(), tree_.Path("c"));
}

TEST_F(CurrentDirTest, NamesTheDosFormCannotSayAreEnteredWhole) {
  const std::string odd[] = {
      "back\\slash",        "with:colon",         "x:", "new\nline", " spaced ",
      "\xff\xfe not utf-8", std::string(255, 'n')};
  for (const std::string& name : odd) {
    ASSERT_EQ(mkdir(tree_.Path("c/" + name).c_str(), 0755), 0);
    ASSERT_TRUE(dos::ChDir("C:\\").Ok());
    dos::Status status = dos::ChDirChild(name);
    ASSERT_TRUE(status.Ok()) << name << ": " << status.Message();
    EXPECT_EQ(dos::GetDir(), "C:\\" + name);
    EXPECT_EQ(TempTree::WorkingDir(), tree_.Path("c/" + name));
    ASSERT_TRUE(dos::ChDirChild("..").Ok());
    EXPECT_EQ(dos::GetDir(), "C:\\");
  }
  // ChDir itself takes an exact subdirectory name with a backslash whole.
  ASSERT_TRUE(dos::ChDir("back\\slash").Ok());
  EXPECT_EQ(TempTree::WorkingDir(), tree_.Path("c/back\\slash"));
  EXPECT_EQ(dos::ChDirChild("a/b").Code, dos::DosError::PathNotFound);
  EXPECT_EQ(dos::ChDirChild("").Code, dos::DosError::PathNotFound);
}

// A chain of directories whose host path passes PATH_MAX: the walk's steps
// (one name down, ".." up) never need the whole path.
// A place is entered again by its host names and only while they lead to
// the directory it was; else nothing changes.
TEST_F(CurrentDirTest, APlaceIsEnteredAgainOnlyWhileItIsTheSameDirectory) {
  tree_.Dir("c/a\\b");
  tree_.Dir("c/a\\b/x");
  ASSERT_TRUE(dos::ChDirChild("a\\b").Ok());
  ASSERT_TRUE(dos::ChDirChild("x").Ok());
  dos::DirPlace place = dos::CurrentPlace();
  EXPECT_EQ(dos::PlaceText(place), "C:\\a\\b\\x");
  EXPECT_EQ(place.Dirs, (std::vector<std::string>{"a\\b", "x"}));

  ASSERT_TRUE(dos::ChDir("D:\\X").Ok());
  ASSERT_TRUE(dos::EnterPlace(place).Ok());
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_EQ(dos::GetDir(), "C:\\a\\b\\x");
  struct stat here {
  }, there{};
  ASSERT_EQ(stat(".", &here), 0);
  ASSERT_EQ(stat(tree_.Path("c/a\\b/x").c_str(), &there), 0);
  EXPECT_EQ(here.st_ino, there.st_ino);

  // Another directory under the same name is not the place.
  ASSERT_TRUE(dos::ChDir("D:\\X").Ok());
  // (The old one kept under another name: its inode is not free for the new.)
  ASSERT_EQ(rename(tree_.Path("c/a\\b/x").c_str(), tree_.Path("c/a\\b/old").c_str()), 0);
  tree_.Dir("c/a\\b/x");
  dos::Status replaced = dos::EnterPlace(place);
  EXPECT_EQ(replaced.Code, dos::DosError::PathNotFound);
  EXPECT_EQ(dos::GetDir(), "D:\\X");
  EXPECT_EQ(dos::CurrentDrive(), 'D');
}

TEST_F(CurrentDirTest, StepsWorkBeyondTheHostPathLimit) {
  const std::string name(200, 'd');
  const int depth = PATH_MAX / 200 + 5;
  ASSERT_TRUE(dos::ChDir("C:\\").Ok());
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(mkdirat(AT_FDCWD, name.c_str(), 0755), 0);
    ASSERT_TRUE(dos::ChDirChild(name).Ok()) << i;
  }
  EXPECT_GT(dos::GetDir().size(), size_t{PATH_MAX});
  std::string deep = dos::GetDir();

  ASSERT_TRUE(dos::ChDir("C:\\SRC").Ok());
  // Back by the full DOS path, resolved a name at a time.
  ASSERT_TRUE(dos::ChDir(deep).Ok());
  EXPECT_EQ(dos::GetDir(), deep);
  for (int i = 0; i < depth; ++i)
    ASSERT_TRUE(dos::ChDir("..").Ok()) << i;
  EXPECT_EQ(dos::GetDir(), "C:\\");
  EXPECT_EQ(TempTree::WorkingDir(), tree_.Path("c"));
}

}  // namespace

namespace {

// Where the process really stands, as a path below the C: tree.
std::string HostCwd() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

TEST_F(CurrentDirTest, StepsDownAndUpStayTrueThroughOtherChanges) {
  const std::string c = tree_.Path("c");
  struct Step {
    const char* change;  // by ChDirChild when it has no backslash, else ChDir
    const char* dos;
    std::string host;
  } steps[] = {
      {"SRC", "C:\\SRC", c + "/SRC"},
      {"UTIL", "C:\\SRC\\UTIL", c + "/SRC/UTIL"},
      {"..", "C:\\SRC", c + "/SRC"},
      {"C:\\docs", "C:\\docs", c + "/docs"},  // a change that is not a step
      {"..", "C:\\", c},
      {"srclink", "C:\\srclink", c + "/SRC"},  // a link is followed
      {"..", "C:\\", c},                       // and left for where it was
      {"D:\\X", "D:\\X", tree_.Path("d") + "/X"},
      {"C:", "C:\\", c},
      {"SRC", "C:\\SRC", c + "/SRC"},
      {"..", "C:\\", c},
  };
  for (const Step& step : steps) {
    std::string change = step.change;
    dos::Status s = change.find('\\') == std::string::npos && change != "C:"
                        ? dos::ChDirChild(change)
                        : dos::ChDir(change);
    ASSERT_TRUE(s.Ok()) << step.change;
    EXPECT_EQ(dos::GetDir(), step.dos) << step.change;
    EXPECT_EQ(HostCwd(), step.host) << step.change;
  }
}

}  // namespace
