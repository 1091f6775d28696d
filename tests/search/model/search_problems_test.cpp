// What a search tells of its problems: the finder's sentences, and the
// same as a command-line tool says it, with host paths and the host's
// words.
#include "search/model/search_problems.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "search/model/file_search.h"
#include "support/temp_tree.h"

namespace {

class SearchProblemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Dir("work");
    tree.MountAsC();
  }

  TempTree tree;
};

// No search runs here: each case fills the problems by hand and states the whole list of lines. A
// line too many, one missing or two in another order all fail, and the empty case at the end must
// give no line at all.
TEST_F(SearchProblemsTest, TheCommandLineSaysEachAsATool) {
  struct Case {
    const char* what;
    std::function<void(TSearchProblems&)> make;
    // When not empty, this text stands in the line instead of StartDir: given "work", C:\work is
    // told as work. When empty, the start directory keeps its DOS path.
    std::string given;  // the directory as the user gave it
    std::vector<std::string> lines;
  };
  // The tree's place on the host is known only at run time, so the expected host paths are put
  // together from it.
  const std::string root = tree.Root();
  std::vector<Case> cases = {
      {"a missing directory named by a DOS mask",
       [](TSearchProblems& p) {
         p.StartDir = "C:\\NOPE";
         p.StartError = dos::DosError::PathNotFound;
         p.StartReason = "path not found (No such file or directory)";
         // The words after the colon follow this errno, not StartReason: ENOENT gives "No such
         // file or directory", without the "path not found" that the finder's sentence begins
         // with.
         p.StartOsError = ENOENT;
       },
       "",
       {"cannot search C:\\NOPE: No such file or directory"}},
      {"a directory given as a host path is named so",
       [](TSearchProblems& p) {
         p.StartDir = "C:\\work";
         p.StartError = dos::DosError::AccessDenied;
         p.StartReason = "access denied (Permission denied)";
         p.StartOsError = EACCES;
       },
       "work",
       {"cannot search work: Permission denied"}},
      {"no such drive",
       [](TSearchProblems& p) {
         // With no errno set, the host has no words for this. The line is made for the kind of
         // error instead and takes the letter from the path: Q:\X gives "Q: is not a drive", not
         // the reason "invalid drive".
         p.StartDir = "Q:\\X";
         p.StartError = dos::DosError::InvalidDrive;
         p.StartReason = "invalid drive";
       },
       "",
       {"cannot search Q:\\X: Q: is not a drive"}},
      {"above the root",
       [](TSearchProblems& p) {
         p.StartDir = "C:\\..";
         p.StartError = dos::DosError::AboveRoot;
         p.StartReason = "the path goes above the root";
       },
       "",
       {"cannot search C:\\..: it goes above the root of its drive"}},
      {"wildcards in the directory: no errno, the reason as it is",
       [](TSearchProblems& p) {
         p.StartDir = "C:\\*";
         // Neither StartError nor StartOsError is set, so the reason is the only text that can
         // explain the refusal, and it must come through unchanged.
         p.StartReason = "wildcards belong in the file name, not in the directory";
       },
       "",
       {"cannot search C:\\*: wildcards belong in the file name, not in the directory"}},
      {"one directory left out, as its host path",
       [](TSearchProblems& p) {
         // A count of one adds no "and more" to the line. The directory was never made in the
         // tree, so turning C:\work\locked into a host path must not depend on its being there.
         p.SkippedDirs = 1;
         p.FirstSkipped = "C:\\work\\locked";
         p.FirstSkippedReason = "access denied (Permission denied)";
         p.FirstSkippedOsError = EACCES;
       },
       "",
       {"cannot search " + root + "/work/locked: Permission denied"}},
      {"several directories and files",
       [](TSearchProblems& p) {
         // The first one is named and the suffix counts the rest: 3 directories give "2 more
         // directories", 2 files give "1 more file", in the singular. Directories are told before
         // files.
         p.SkippedDirs = 3;
         p.FirstSkipped = "C:\\work\\a";
         p.FirstSkippedOsError = EACCES;
         p.UnreadFiles = 2;
         p.FirstUnread = "C:\\work\\gone.txt";
         p.FirstUnreadOsError = ENOENT;
       },
       "",
       {"cannot search " + root + "/work/a: Permission denied (and 2 more directories)",
        "cannot read " + root + "/work/gone.txt: No such file or directory (and 1 more file)"}},
      {"a file on a drive that is not mounted keeps its DOS path",
       [](TSearchProblems& p) {
         p.UnreadFiles = 1;
         // Only C: is mounted, so this path has no host form to be turned into.
         p.FirstUnread = "D:\\x.txt";
         p.FirstUnreadOsError = EIO;
       },
       "",
       {"cannot read D:\\x.txt: Input/output error"}},
      {"the heap and the descriptors",
       [](TSearchProblems& p) {
         p.OutOfMemory = true;
         p.DescriptorLimit = 9;
       },
       "",
       {"out of memory: the list holds the files found until then",
        "too many open files: the limit of 9 open files leaves too few to search"}},
      {"the hints when nothing was found",
       [](TSearchProblems& p) {
         // The four hints do not shut each other out: each one set gives its own line, in this
         // fixed order. The proposed masks are built from the fields, README* becoming README*.*
         // and resolv becoming *resolv*.*.
         p.TrailingBlank = true;
         p.PointMask = "README*";
         p.PlainWord = "resolv";
         p.Brackets = true;
       },
       "",
       {"nothing was found, and the mask ends with a blank: blanks count as part of the mask",
        "nothing was found: README* finds only names without a point; try README*.* for names "
        "with one",
        "no file is named resolv; *resolv*.* finds names that hold it",
        "nothing was found: [ and ] are no wildcards here but match themselves; use ? for one "
        "character, or several masks separated by ;"}},
      {"nothing at all", [](TSearchProblems&) {}, "", {}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, since a case sets only the fields it needs and would otherwise
    // inherit those of the one before.
    TSearchProblems p;
    c.make(p);
    EXPECT_EQ(SearchProblemLines(p, c.given), c.lines) << c.what;
  }
}

// The finder's form of the same report: DOS paths, the stored reasons instead of the errno's
// words, and sentences parted by \r with none after the last. Skipped directories are counted in
// full here, so 2 reads "2 directories", where the command line would name one and add 1 more.
TEST_F(SearchProblemsTest, TheFinderKeepsItsSentences) {
  TSearchProblems p;
  p.StartDir = "C:\\NOPE";
  p.StartError = dos::DosError::PathNotFound;
  p.StartReason = "path not found (No such file or directory)";
  p.StartOsError = ENOENT;
  p.OutOfMemory = true;
  p.SkippedDirs = 2;
  p.FirstSkipped = "C:\\work\\a";
  p.FirstSkippedReason = "access denied (Permission denied)";
  p.UnreadFiles = 1;
  p.FirstUnread = "C:\\work\\b.txt";
  p.FirstUnreadReason = "file not found (No such file or directory)";
  p.DescriptorLimit = 9;
  p.LostStartDir = "C:\\GONE";
  p.LostReason = "path not found";
  p.LeadingBlank = true;
  p.IgnoredDir = "SRC\\";
  p.RootedMask = "C:\\WORK\\SRC\\*.c";
  EXPECT_EQ(SearchProblemsText(p),
            "Cannot search C:\\NOPE: path not found (No such file or directory).\r"
            "Out of memory: the list holds the files found until then.\r"
            "2 directories could not be searched, the first C:\\work\\a: access denied "
            "(Permission denied).\r"
            "Could not read C:\\work\\b.txt: file not found (No such file or directory).\r"
            "Too many open files: the limit of 9 open files leaves too few to search.\r"
            "Cannot return to C:\\GONE: path not found.\r"
            "Nothing was found, and the mask begins with a blank: blanks count as part of the "
            "mask.\r"
            "Nothing was found: the directory part SRC\\ does not start at a root and was "
            "ignored; to search below it, start at a root: C:\\WORK\\SRC\\*.c.");
}

// Here a real search fills in the problems, which shows that the errno gets from the failed
// directory to the line. Each mask must give exactly one line.
TEST_F(SearchProblemsTest, ASearchKeepsTheHostsReasonForTheCommandLine) {
  // A file, not a directory: a mask that goes through it fails with "Not a directory", unlike the
  // missing NOPE.
  tree.File("work/plain");
  struct Case {
    const char* mask;
    const char* line;
  };
  for (const Case& c :
       {Case{"C:\\NOPE\\*.*", "cannot search C:\\NOPE: No such file or directory"},
        Case{"C:\\work\\plain\\*.*", "cannot search C:\\work\\plain: Not a directory"},
        Case{"C:\\work\\",
             "nothing was found: the mask names a directory but no files in it; to list "
             "all of them: C:\\work\\*.*"}}) {
    TSearchResult result = RunFileSearch(c.mask);
    EXPECT_EQ(SearchProblemLines(result.Problems, ""), std::vector<std::string>{c.line}) << c.mask;
  }
}

TEST_F(SearchProblemsTest, AMaskOfADirectoryAloneIsToldHowToListItAll) {
  TSearchResult result = RunFileSearch("C:\\work\\");
  EXPECT_EQ(SearchProblemsText(result.Problems),
            "Nothing was found: the mask names a directory but no files in it; to list all of "
            "them: C:\\work\\*.*.");
  // Given as a host directory, it is told as one.
  for (const char* given : {"work", "work/"})
    EXPECT_EQ(SearchProblemLines(result.Problems, given).back(),
              "nothing was found: the mask names a directory but no files in it; to list all of "
              "them: work/*.*")
        << given;
}

// A plain word that finds nothing is told how to find the names that hold
// it; a word with a wildcard or a point, or one that finds its file, is not.
TEST_F(SearchProblemsTest, APlainWordThatFindsNothingIsToldOfTheNamesThatHoldIt) {
  // A mask without a point does not find a name that has one, so resolv misses this file, while
  // hosts finds its own. For RESOLV;nope only the first word is told, in the case it was typed.
  tree.File("work/resolv.conf");
  tree.File("work/hosts");
  const struct {
    const char* mask;
    std::string text;
  } cases[] = {
      {"C:\\work\\resolv", "No file is named resolv; *resolv*.* finds names that hold it."},
      {"C:\\work\\RESOLV;nope", "No file is named RESOLV; *RESOLV*.* finds names that hold it."},
      {"C:\\work\\hosts", ""},     // found: nothing to say
      {"C:\\work\\resolv.c", ""},  // a point: a name and its extension
      {"C:\\work\\resol?", ""},    // a wildcard
  };
  for (const auto& c : cases) {
    TSearchResult result = RunFileSearch(c.mask);
    EXPECT_EQ(SearchProblemsText(result.Problems), c.text) << c.mask;
  }
}

}  // namespace
