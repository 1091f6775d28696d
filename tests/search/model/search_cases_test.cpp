// The whole search, mask by mask, over two small drives, with no view:
// where it searches, what it collects, what it says went wrong, and where
// the drives stand afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dos/current_dir.h"
#include "dos/heap.h"
#include "search/model/file_search.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "support/entry_lines.h"
#include "support/temp_tree.h"
#include "support/two_drives.h"

namespace {

class SearchCasesTest : public ::testing::Test, protected TwoDrives {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Plant()); }

  // Runs the search; keeps where it stood when the walk began ("" when it
  // never began) and its result. Returns what it has to tell the user.
  std::string Search(const std::string& mask) {
    started.clear();
    result = RunFileSearch(mask, [&] { started = dos::FExpand("."); });
    return SearchProblemsText(result.Problems);
  }

  // Each found entry as its directory and name.
  std::vector<std::string> Found() const { return EntryLines(result.Files.get()); }

  TSearchResult result;
  std::string started;
};

TEST_F(SearchCasesTest, EachMaskSearchesWhereItSaysAndComesBack) {
  // For the examples of the help and the README.
  c.File("WORK/README");
  c.File("WORK/README.md");
  c.File("WORK/trail.");
  c.Dir("WORK/.git");
  c.File("WORK/.git/HEAD.TXT");
  c.Dir("WORK/.git/.cache");
  c.File("WORK/.git/.cache/OLD.TXT");
  using Lines = std::vector<std::string>;
  const struct {
    const char* mask;
    const char* title;  // the directory the walk started in
    Lines found;
    const char* said = "";  // what the user is told
  } cases[] = {
      // Relative: everything below the current directory.
      {"*.TXT", "C:\\WORK", {"C:\\WORK\\SUB\\DEEP.TXT", "C:\\WORK\\TODO.TXT"}},
      // The root keeps its backslash: the whole drive.
      {"C:\\*.BAT", "C:\\", {"C:\\AUTOEXEC.BAT", "C:\\SRC\\MAKE.BAT"}},
      {"C:\\SRC\\*.PAS", "C:\\SRC", {"C:\\SRC\\A.PAS", "C:\\SRC\\UTIL\\B.PAS"}},
      // A relative directory part is ignored: *.PAS from where the user is.
      {"SRC\\*.PAS", "C:\\WORK", {"C:\\WORK\\OLD.PAS"}},
      {"", "C:\\WORK", {}},
      // Only a directory: entered, with nothing to look for, and the mask
      // that lists it all.
      {"C:\\DOCS\\",
       "C:\\DOCS",
       {},
       "Nothing was found: the mask names a directory but no files in it; to list all of "
       "them: C:\\DOCS\\*.*."},
      // No trailing backslash: entries named DOCS anywhere on the drive.
      {"C:\\DOCS", "C:\\", {"C:\\DOCS", "C:\\WORK\\DOCS"}},
      // A lone backslash: the current drive's root.
      {"\\*.TXT",
       "C:\\",
       {"C:\\WORK\\SUB\\DEEP.TXT", "C:\\DOCS\\GUIDE.TXT", "C:\\NOTE.TXT", "C:\\WORK\\TODO.TXT"}},
      // A slash separates as a backslash does.
      {"/SRC/*.PAS", "C:\\SRC", {"C:\\SRC\\A.PAS", "C:\\SRC\\UTIL\\B.PAS"}},
      {"c:/src/util/*.PAS", "C:\\SRC\\UTIL", {"C:\\SRC\\UTIL\\B.PAS"}},
      {"C:\\SRC/UTIL\\*.PAS", "C:\\SRC\\UTIL", {"C:\\SRC\\UTIL\\B.PAS"}},
      {"/*.BAT", "C:\\", {"C:\\AUTOEXEC.BAT", "C:\\SRC\\MAKE.BAT"}},
      {"SRC/*.PAS", "C:\\WORK", {"C:\\WORK\\OLD.PAS"}},
      // Several masks: any of them, below the first one's directory.
      {"C:\\SRC\\*.PAS;*.BAT",
       "C:\\SRC",
       {"C:\\SRC\\A.PAS", "C:\\SRC\\UTIL\\B.PAS", "C:\\SRC\\MAKE.BAT"}},
      {"*.PAS; *.TXT",
       "C:\\WORK",
       {"C:\\WORK\\SUB\\DEEP.TXT", "C:\\WORK\\OLD.PAS", "C:\\WORK\\TODO.TXT"}},
      {"\\DOCS\\*.TXT;C:\\*.BAT", "C:\\DOCS", {"C:\\DOCS\\GUIDE.TXT"}},
      // The help's examples. "*" alone: names without an extension, an
      // empty one included.
      {"README*", "C:\\WORK", {"C:\\WORK\\README"}},
      {"TRAIL*", "C:\\WORK", {"C:\\WORK\\trail."}},
      // A hidden directory below the start is listed but not entered (the
      // first row above); a mask that starts inside one searches it, and
      // no hidden directory below it.
      {"*.git", "C:\\WORK", {"C:\\WORK\\.git"}},
      {"C:\\WORK\\.git\\*.TXT", "C:\\WORK\\.git", {"C:\\WORK\\.git\\HEAD.TXT"}},
      // Only a directory part at the very start of a relative mask is
      // ignored; a drive and a colon name where the search starts, below
      // that drive's current directory.
      {"SUB\\*.TXT", "C:\\WORK", {"C:\\WORK\\SUB\\DEEP.TXT", "C:\\WORK\\TODO.TXT"}},
      {"..\\*.PAS", "C:\\WORK", {"C:\\WORK\\OLD.PAS"}},
      {"C:SUB\\*.TXT", "C:\\WORK\\SUB", {"C:\\WORK\\SUB\\DEEP.TXT"}},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Search(k.mask), k.said) << k.mask;
    EXPECT_EQ(Found(), k.found) << k.mask;
    EXPECT_EQ(started, k.title) << k.mask;
    EXPECT_EQ(std::to_string(result.Count), std::to_string(k.found.size())) << k.mask;
    EXPECT_EQ(EntryLines(*result.Files, EntryForm::Exact), InsertedOneByOne(*result.Files))
        << k.mask;
    EXPECT_EQ(result.StartDir, "C:\\WORK") << k.mask;
    EXPECT_EQ(dos::GetDir(), "C:\\WORK") << k.mask;
  }
}

TEST_F(SearchCasesTest, AnotherDrivesSearchLeavesThatDriveWhereItSearched) {
  const struct {
    const char* mask;
    const char* dStart;  // D's current directory before
    std::vector<std::string> found;
  } cases[] = {
      // The drive and colon alone: D's own current directory.
      {"D:*.TXT", "D:\\X", {"D:\\X\\ONE.TXT", "D:\\X\\Y\\TWO.TXT"}},
      {"D:\\X\\*.TXT", "D:\\", {"D:\\X\\ONE.TXT", "D:\\X\\Y\\TWO.TXT"}},
  };
  for (const auto& k : cases) {
    ASSERT_TRUE(dos::ChDir(k.dStart).Ok());
    ASSERT_TRUE(dos::ChDir("C:\\WORK").Ok());
    EXPECT_EQ(Search(k.mask), "") << k.mask;
    EXPECT_EQ(Found(), k.found) << k.mask;
    EXPECT_EQ(started, "D:\\X") << k.mask;
    // Only the current drive is put back, as DOS keeps one directory per
    // drive.
    EXPECT_EQ(dos::GetDir(), "C:\\WORK") << k.mask;
    EXPECT_EQ(dos::GetDir('D'), "D:\\X") << k.mask;
  }
}

TEST_F(SearchCasesTest, AMaskDirectoryThatCannotBeEnteredIsReported) {
  const struct {
    const char* mask;
    const char* dir;     // named in the message
    const char* reason;  // part of the message
  } cases[] = {
      {"C:\\WORK\\TODO.TXT\\*.*", "C:\\WORK\\TODO.TXT", "path not found"},
      {"C:\\W*\\*.TXT", "C:\\W*", "wildcards"},
      {"\\SRC\\U?IL\\*.PAS", "C:\\SRC\\U?IL", "wildcards"},
      {"Q:\\*.*", "Q:\\", "Q: is not a drive"},
      {"1:\\*.*", "1:\\", "1: is not a drive"},
      {"1:*.*", "1:", "1: is not a drive"},
      {"C:\\..\\..\\*.TXT", "C:\\..\\..", "it goes above the root of its drive"},
      {"c:/SRC/../../*.txt", "c:/SRC/../..", "it goes above the root of its drive"},
      {"\\..\\*.TXT", "\\..", "it goes above the root of its drive"},
  };
  for (const auto& k : cases) {
    std::string shown = Search(k.mask);
    EXPECT_NE(shown.find(std::string("Cannot search ") + k.dir + ":"), std::string::npos)
        << k.mask << "\n"
        << shown;
    EXPECT_NE(shown.find(k.reason), std::string::npos) << k.mask << "\n" << shown;
    EXPECT_EQ(started, "") << k.mask;  // no walk began
    ASSERT_NE(result.Files, nullptr) << k.mask;
    EXPECT_EQ(result.Count, 0) << k.mask;
    EXPECT_EQ(dos::GetDir(), "C:\\WORK") << k.mask;
  }
}

// Blanks at either end are searched for as the mask gives them; when that
// finds nothing the user is told why, as no blank can be seen.
TEST_F(SearchCasesTest, AMaskWithOuterBlanksThatFindsNothingSaysWhy) {
  const std::string begins =
      "Nothing was found, and the mask begins with a blank: blanks count as part of the mask.";
  const std::string ends =
      "Nothing was found, and the mask ends with a blank: blanks count as part of the mask.";
  const std::string both =
      "Nothing was found, and the mask begins and ends with a blank: blanks count as part of "
      "the mask.";
  const struct {
    const char* mask;
    const char* title;  // where the walk started, "" when it never did
    std::string shown;
  } cases[] = {
      // The decision ignores outer blanks; a trailing blank of an
      // absolute mask ends up in the pattern, where no name has it.
      {"\\*.TXT ", "C:\\", ends},
      {" *.TXT", "C:\\WORK", begins},
      {"*.TXT  ", "C:\\WORK", ends},
      {" *.TXT ", "C:\\WORK", both},
      {"   ", "C:\\WORK", both},
      {" C:\\SRC\\*.PAS", "",
       "Cannot search C:\\WORK\\ C:\\SRC: path not found (No such file or directory).\r" + begins},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Search(k.mask), k.shown) << "[" << k.mask << "]";
    EXPECT_EQ(result.Count, 0) << k.mask;
    EXPECT_EQ(started, k.title) << k.mask;
    EXPECT_EQ(dos::GetDir(), "C:\\WORK") << k.mask;
  }
  // A name that does end in a blank is found, and nothing is said.
  c.File("WORK/SPACE.TXT ");
  EXPECT_EQ(Search("*.TXT "), "");
  EXPECT_EQ(Found(), std::vector<std::string>{"C:\\WORK\\SPACE.TXT "});
}

// What users of other tools type, when it finds nothing, comes with a
// hint of what to type instead; when it finds something, nothing is said.
TEST_F(SearchCasesTest, AMaskThatFindsNothingAsOtherToolsWouldHintsWhatToType) {
  const std::string point =
      "Nothing was found: TODO* finds only names without a point; try "
      "TODO*.* for names with one.";
  const std::string brackets =
      "Nothing was found: [ and ] are no wildcards here but match "
      "themselves; use ? for one character, or several masks "
      "separated by ;.";
  const struct {
    const char* mask;
    std::string shown;
  } cases[] = {
      {"TODO*", point},
      {"*.BAT;TODO*", point},
      {"[TO]*.TXT", brackets},
      {"SUB\\*.BAT",
       "Nothing was found: the directory part SUB\\ does not start at a root and was ignored; "
       "to search below it, start at a root: C:\\WORK\\SUB\\*.BAT."},
      // A directory alone: the mask that lists it from its root, said once.
      {"SUB\\",
       "Nothing was found: the directory part SUB\\ does not start at a root and was ignored; "
       "to search below it, start at a root: C:\\WORK\\SUB\\*.*."},
      {"TODO*;[x].TXT", point + "\r" + brackets},
      {"\"*.PAS\"",
       "Nothing was found: quotes are no quoting here but part of the names; try *.PAS."},
      {"'*.PAS'",
       "Nothing was found: quotes are no quoting here but part of the names; try *.PAS."},
      // Nothing to look for: no mask, and no directory either.
      {";", ""},
      {";;", ""},
      // Found: no hint.
      {"TODO*.*", ""},
      {"DOCS*", ""},
      {"SRC\\*.PAS", ""},
      {"DOCS;TODO*", ""},
  };
  for (const auto& k : cases)
    EXPECT_EQ(Search(k.mask), k.shown) << k.mask;
}

// Random masks over the two drives: every search ends where it began, with
// a list that matches its count and a report of one line per problem; a
// slash always does what a backslash does.
TEST_F(SearchCasesTest, StormOfRandomMasks) {
  const std::string pieces[] = {"\\", "/",   ":", "C:",  "d:", "1:",   "Q:",   "..",  ".",  "*",
                                "?",  "*.*", " ", "SRC", "x",  "UTIL", "WORK", "TXT", "\t", "~"};
  std::mt19937 rng(78);
  std::uniform_int_distribution<size_t> count(0, 7);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  int found = 0, refused = 0;
  for (int round = 0; round < 600; ++round) {
    std::string mask;
    for (size_t n = count(rng); n > 0; --n)
      mask += pieces[pick(rng)];
    std::string shown = Search(mask);
    ASSERT_EQ(dos::GetDir(), "C:\\WORK") << mask;
    ASSERT_NE(result.Files, nullptr) << mask;
    EXPECT_EQ(EntryLines(*result.Files, EntryForm::Exact), InsertedOneByOne(*result.Files)) << mask;
    EXPECT_EQ(started.empty(), !result.Problems.StartDir.empty()) << mask;
    EXPECT_EQ(shown.find('\n'), std::string::npos) << mask;
    EXPECT_EQ(shown.empty(), !result.Problems.Any()) << mask;
    found += result.Count > 0;
    refused += !result.Problems.StartDir.empty();

    std::vector<std::string> withSlashes = Found();
    std::string backslashed = mask;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    Search(backslashed);
    EXPECT_EQ(Found(), withSlashes) << mask;
  }
  // The storm reached both ends.
  EXPECT_GT(found, 20);
  EXPECT_GT(refused, 20);
}

// A leading blank counts for the decision (absolute) but stays in the
// directory part, which then names no directory: the user is told, and
// nothing is searched from the current directory instead.
TEST_F(SearchCasesTest, ABlankBeforeAnAbsoluteMaskStaysInItsDirectory) {
  std::string shown = Search(" C:\\SRC\\*.PAS");
  EXPECT_NE(shown.find("Cannot search"), std::string::npos) << shown;
  EXPECT_EQ(result.Count, 0);
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
}

TEST_F(SearchCasesTest, RunningOutOfHeapBeforeTheWalkIsReportedToo) {
  std::int64_t limit = dos::HeapLimit();
  std::string title;
  // Takes the heap's last byte the moment the search stands in its
  // directory, as a retitle that finds no memory would.
  result = RunFileSearch("C:\\SRC\\*.PAS", [&] {
    dos::SetHeapLimit(dos::HeapHeld());
    title = std::string(200, 'x');
  });
  std::string shown = SearchProblemsText(result.Problems);
  dos::SetHeapLimit(limit);
  EXPECT_NE(shown.find("Out of memory"), std::string::npos) << shown;
  EXPECT_EQ(title, "");
  EXPECT_EQ(result.Count, 0);
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
}

TEST_F(SearchCasesTest, NoMemoryToBeginSearchesNothing) {
  std::int64_t limit = dos::HeapLimit();
  dos::SetHeapLimit(dos::HeapHeld());
  bool walked = false;
  TSearchResult none = RunFileSearch("C:\\SRC\\*.PAS", [&] { walked = true; });
  dos::SetHeapLimit(limit);
  EXPECT_EQ(none.Files, nullptr);
  EXPECT_FALSE(walked);
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
}

class SearchHeapTest : public SearchCasesTest {
 protected:
  static constexpr int kDirs = 20, kFilesPerDir = 150;
  void SetUp() override {
    SearchCasesTest::SetUp();
    for (int i = 0; i < kDirs; ++i) {
      std::string dir = "WORK/D" + std::to_string(i);
      c.Dir(dir);
      for (int j = 0; j < kFilesPerDir; ++j)
        c.File(dir + "/F" + std::to_string(j) + ".TXT");
    }
  }
};

TEST_F(SearchHeapTest, RunningOutOfHeapKeepsWhatWasFound) {
  const int total = kDirs * kFilesPerDir + 2;  // and TODO.TXT, DEEP.TXT
  Search("*.TXT");
  ASSERT_EQ(result.Count, total);
  std::vector<std::string> whole = EntryLines(*result.Files, EntryForm::Exact);
  std::sort(whole.begin(), whole.end());
  result = {};  // the big list goes before the limit is measured
  // Room for the search's reserve and a few hundred entries, not for all.
  // So small a heap is walked on one thread.
  std::int64_t limit = dos::HeapLimit();
  dos::SetHeapLimit(dos::HeapHeld() + TFileSearch::ReserveBytes(1) + 32 * 1024);
  std::string shown = Search("*.TXT");
  dos::SetHeapLimit(limit);
  EXPECT_NE(shown.find("Out of memory"), std::string::npos) << shown;
  EXPECT_GT(result.Count, 0);
  EXPECT_LT(result.Count, total);
  // What was kept are entries of the whole list, each once, in the list's
  // order.
  std::vector<std::string> kept = EntryLines(*result.Files, EntryForm::Exact);
  EXPECT_EQ(kept, InsertedOneByOne(*result.Files));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end());
  EXPECT_TRUE(std::includes(whole.begin(), whole.end(), kept.begin(), kept.end()));
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
  // With the heap back, the same search finds everything.
  result = {};
  EXPECT_EQ(Search("*.TXT"), "");
  EXPECT_EQ(result.Count, total);
}

}  // namespace
