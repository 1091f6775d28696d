// Searches with options over a small tree against a reference walk of the
// same rules: sizes at the limits, dates at the edges of a day, kinds,
// hidden directories on and off, text inside files, and combinations.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dos/wildcard.h"
#include "search/model/file_search.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "support/scoped_env.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace {

constexpr std::time_t kDay = 86400;
// Midnight UTC, 1 March 2026, and the edges of that day.
constexpr std::time_t kMarch1 = 1772323200;

class OptionSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tz_.emplace("TZ", "UTC");
    tzset();
    t.File("a.txt", "the needle is here\n", kMarch1 - 1);  // 23:59:59 the day before
    t.File("b.txt", "", kMarch1);                          // 00:00:00
    t.File("c.txt", std::string(1023, 'x') + "\n", kMarch1 + kDay - 1);
    t.File("d.txt", std::string(1024, 'x'), kMarch1 + kDay);  // the next day
    t.File("e.txt", std::string(1025, 'y') + "NEEDLE", kMarch1 + 2 * kDay);
    t.File("bin.dat", std::string("needle\0bin", 10), kMarch1);
    t.Dir("Docs", kMarch1);
    t.File("Docs/f.txt", "line one\nneedle at the end", kMarch1);
    t.Dir("Docs/Deep", kMarch1 + kDay);
    t.File("Docs/Deep/g.txt", std::string(300000, 'z') + "needle", kMarch1);
    t.Dir(".hidden", kMarch1);
    t.File(".hidden/h.txt", "needle", kMarch1);
    t.Dir(".hidden/Dsub", kMarch1);
    t.File(".hidden/Dsub/i.txt", std::string(2048, 'n'), kMarch1);
    t.Link("a.txt", "link.txt");
    mkfifo(t.Path("fifo.txt").c_str(), 0644);
    t.MountAsC();
  }
  void TearDown() override {
    tz_.reset();
    tzset();
  }

  // What the search lists, as "C:\DIR\NAME" lines, in any order.
  std::set<std::string> Search(const std::string& mask, const TSearchOptions& o) {
    result_ = RunFileSearch(mask, {}, {}, o);
    std::set<std::string> found;
    for (int i = 0; i < result_.Count; ++i) {
      auto* e = static_cast<TFileEntry*>(result_.Files->At(i));
      found.insert(std::string(e->Dir()) + std::string(e->Name()));
    }
    return found;
  }

  // The same rules, one by one, by a plain recursive walk.
  void Reference(const std::string& host,
                 const std::string& dos,
                 const std::string& pattern,
                 const TSearchOptions& o,
                 std::set<std::string>& found) {
    DIR* dir = opendir(host.c_str());
    ASSERT_NE(dir, nullptr) << host;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir))
      names.push_back(e->d_name);
    closedir(dir);
    TTimeBounds bounds = o.DateBounds(std::time(nullptr));
    for (const std::string& name : names) {
      if (name == "." || name == "..")
        continue;  // the masks below match neither
      std::string path = host + "/" + name;
      struct stat st {};
      ASSERT_EQ(lstat(path.c_str(), &st), 0);
      bool isDir = S_ISDIR(st.st_mode);
      bool take = dos::MatchesWildcard(pattern, name) && o.KindTakes(isDir) && o.SizeTakes(st) &&
                  bounds.Takes(st.st_mtime);
      if (take && !o.Containing.Text.empty())
        take = S_ISREG(st.st_mode) && Holds(path, o.Containing);
      if (take)
        found.insert(dos + name);
      if (isDir && (name[0] != '.' || o.Hidden))
        Reference(path, dos + name + "\\", pattern, o, found);
    }
  }
  // Plain text only, as the cases below ask: the whole file read, binary
  // when its first block holds a NUL.
  static bool Holds(const std::string& path, const TTextQuery& q) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    if (text.substr(0, TScanBuffer::kBlock).find('\0') != std::string::npos)
      return false;
    if (q.MatchCase)
      return text.find(q.Text) != std::string::npos;
    auto lower = [](std::string s) {
      for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    return lower(text).find(lower(q.Text)) != std::string::npos;
  }

  std::optional<testing_support::ScopedEnv> tz_;
  TempTree t;
  TSearchResult result_;
};

TEST_F(OptionSearchTest, EachOptionSetListsWhatTheReferenceDoes) {
  auto with = [](auto change) {
    TSearchOptions o;
    change(o);
    return o;
  };
  const struct {
    const char* name;
    const char* mask;
    TSearchOptions options;
    size_t expected;  // how many the reference finds: the case means something
  } cases[] = {
      {"none", "*.txt", {}, 9},
      {"at least 1K", "*.txt", with([](TSearchOptions& o) { o.MinSize = 1024; }), 4},
      {"at most 1K", "*.txt", with([](TSearchOptions& o) { o.MaxSize = 1024; }), 7},
      {"1K to 1K", "*.txt", with([](TSearchOptions& o) { o.MinSize = o.MaxSize = 1024; }), 2},
      {"the day", "*.txt", with([](TSearchOptions& o) { o.FromDay = o.ToDay = kMarch1; }), 4},
      {"from the next day", "*.txt", with([](TSearchOptions& o) { o.FromDay = kMarch1 + kDay; }),
       4},
      {"until the day before", "*.txt", with([](TSearchOptions& o) { o.ToDay = kMarch1 - kDay; }),
       1},
      // A day that starts at time 0 is a day too.
      {"until 01/01/1970", "*.txt", with([](TSearchOptions& o) { o.ToDay = 0; }), 0},
      {"from 01/01/1970", "*.txt", with([](TSearchOptions& o) { o.FromDay = 0; }), 9},
      {"files", "D*;*.txt", with([](TSearchOptions& o) { o.Kind = TEntryKind::Files; }), 9},
      {"directories", "D*;*.txt", with([](TSearchOptions& o) { o.Kind = TEntryKind::Dirs; }), 2},
      {"hidden", "*.txt;D*", with([](TSearchOptions& o) { o.Hidden = true; }), 14},
      {"hidden directories", "D*", with([](TSearchOptions& o) {
         o.Hidden = true;
         o.Kind = TEntryKind::Dirs;
       }),
       3},
      {"text", "*.txt;*.dat", with([](TSearchOptions& o) {
         o.Containing = {"needle", false, false};
       }),
       4},
      {"text with case", "*.*", with([](TSearchOptions& o) {
         o.Containing = {"NEEDLE", true, false};
       }),
       1},
      {"text, hidden, small", "*.*", with([](TSearchOptions& o) {
         o.Containing = {"needle", false, false};
         o.Hidden = true;
         o.MaxSize = 100;
       }),
       3},
      // The matcher made where the text was checked is taken; one made for
      // another text is not.
      {"text through its checked matcher", "*.txt;*.dat", with([](TSearchOptions& o) {
         o.Containing = {"needle", false, false};
         o.Matcher = TTextMatcher::Make(o.Containing, nullptr);
       }),
       4},
      {"text beside a matcher for another", "*.txt;*.dat", with([](TSearchOptions& o) {
         o.Containing = {"needle", false, false};
         o.Matcher = TTextMatcher::Make({"NEEDLE", true, false}, nullptr);
       }),
       4},
      {"text and the day", "*.txt", with([](TSearchOptions& o) {
         o.Containing = {"needle", false, false};
         o.FromDay = o.ToDay = kMarch1;
       }),
       2},
  };
  for (const auto& c : cases) {
    std::set<std::string> expected;
    ASSERT_NO_FATAL_FAILURE(Reference(t.Root(), "C:\\", c.mask, c.options, expected));
    EXPECT_EQ(expected.size(), c.expected) << c.name;
    EXPECT_EQ(Search(std::string("C:\\") + c.mask, c.options), expected) << c.name;
    EXPECT_EQ(SearchProblemsText(result_.Problems), "") << c.name;
  }
}

// Only regular files are read: the FIFO is never opened (the search would
// wait for a writer forever), the link never followed.
TEST_F(OptionSearchTest, TheTextIsLookedForInRegularFilesOnly) {
  TSearchOptions o;
  o.Containing = {"needle", false, false};
  std::set<std::string> found = Search("C:\\*.txt", o);
  EXPECT_EQ(found.count("C:\\fifo.txt"), 0u);
  EXPECT_EQ(found.count("C:\\link.txt"), 0u);
  EXPECT_EQ(found.count("C:\\a.txt"), 1u);
  EXPECT_EQ(open(t.Path("fifo.txt").c_str(), O_WRONLY | O_NONBLOCK), -1);
  EXPECT_EQ(errno, ENXIO);  // no reader holds it
  EXPECT_EQ(SearchProblemsText(result_.Problems), "");
}

// A directory with many files is stat'ed and read by several threads at
// once, the files past its first ones handed out in batches: each file is
// read, and only those that hold the text are listed.
TEST_F(OptionSearchTest, EveryFileOfALargeDirectoryIsRead) {
  t.Dir("Many", kMarch1);
  std::set<std::string> expected;
  for (int i = 0; i < 1500; ++i) {
    std::string name = "n" + std::to_string(i) + ".txt";
    bool holds = i % 7 == 3;
    t.File("Many/" + name, holds ? "hay\nmore needle\n" : "hay\nneedl e\n", kMarch1);
    if (holds)
      expected.insert("C:\\Many\\" + name);
  }
  TSearchOptions o;
  o.Containing = {"needle", false, false};
  TParallelWalk::Options walk;
  walk.Threads = 4;
  result_ = RunFileSearch("C:\\MANY\\*.txt", {}, walk, o);
  std::set<std::string> found;
  for (int i = 0; i < result_.Count; ++i) {
    auto* e = static_cast<TFileEntry*>(result_.Files->At(i));
    found.insert(std::string(e->Dir()) + std::string(e->Name()));
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(SearchProblemsText(result_.Problems), "");
}

TEST_F(OptionSearchTest, AFileThatCannotBeReadIsCountedAmongTheProblems) {
  t.File("Docs/secret.txt", "needle");
  chmod(t.Path("Docs/secret.txt").c_str(), 0);
  std::string seen = RunUnprivileged([&] {
    TSearchOptions o;
    o.Containing = {"needle", false, false};
    std::set<std::string> found = Search("C:\\*.txt", o);
    return std::to_string(found.size()) + " " + SearchProblemsText(result_.Problems) + "\n" +
           SearchProblemLines(result_.Problems, "")[0];
  });
  EXPECT_EQ(seen,
            "4 Could not read C:\\Docs\\secret.txt: access denied (Permission denied).\n"
            "cannot read " +
                t.Path("Docs/secret.txt") + ": Permission denied");
}

// Files that hold the text but cannot be read: the first named is the
// first in walk order (a directory before what lies below it, the names
// of one directory by their bytes), whichever thread read it first, and
// every one is counted.
struct UnreadCase {
  const char* what;
  std::vector<std::string> unreadable;
  const char* first;
};

TEST(TextSearchProblems, TheFirstFileThatCannotBeReadIsNamedInWalkOrderWhateverTheThreads) {
  std::vector<std::string> many;
  // Past a directory's first entries, the rest are read by other threads.
  for (int i = 0; i < 3000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Big/f%04d.txt", i);
    many.emplace_back(name);
  }
  many.emplace_back("Big/Sub/a.txt");
  const UnreadCase cases[] = {
      {"two in one directory", {"Docs/b.txt", "Docs/a.txt"}, "C:\\Docs\\a.txt"},
      {"a directory before its subdirectory", {"Docs/Sub/a.txt", "Docs/z.txt"}, "C:\\Docs\\z.txt"},
      {"the start before the deep", {"Deep/A/B/C/a.txt", "top.txt"}, "C:\\top.txt"},
      {"thousands read by several threads", many, "C:\\Big\\f0000.txt"},
  };
  for (const UnreadCase& c : cases) {
    TempTree tree;
    std::set<std::string> dirs;
    for (const std::string& file : c.unreadable)
      for (size_t slash = file.find('/'); slash != std::string::npos;
           slash = file.find('/', slash + 1))
        if (dirs.insert(file.substr(0, slash)).second)
          tree.Dir(file.substr(0, slash));
    if (dirs.insert("Docs").second)
      tree.Dir("Docs");
    for (const std::string& file : c.unreadable) {
      tree.File(file, "needle");
      chmod(tree.Path(file).c_str(), 0);
    }
    tree.File("Docs/kept.txt", "needle");
    tree.MountAsC();
    std::string seen = RunUnprivileged([&] {
      std::string text;
      TSearchOptions o;
      o.Containing = {"needle", false, false};
      for (int threads : {1, 2, 7}) {
        TParallelWalk::Options walk;
        walk.Threads = threads;
        TSearchResult result = RunFileSearch("C:\\*.txt", {}, walk, o);
        text += std::to_string(threads) + ": " + std::to_string(result.Count) + " found, " +
                std::to_string(result.Problems.UnreadFiles) + " unread, first " +
                result.Problems.FirstUnread + "\n";
      }
      return text;
    });
    std::string expected;
    for (int threads : {1, 2, 7})
      expected += std::to_string(threads) + ": 1 found, " + std::to_string(c.unreadable.size()) +
                  " unread, first " + c.first + "\n";
    EXPECT_EQ(seen, expected) << c.what;
  }
}

}  // namespace
