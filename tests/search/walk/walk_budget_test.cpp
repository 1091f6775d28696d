// The walk within the descriptors it is given: walks with a small budget
// of descriptors, and a forked child with a low limit on open files, walk
// trees that want more at once than that gives, and list what the plain
// walk lists, with no directory skipped and no more held than the budget.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "dos/current_dir.h"
#include "search/model/search_problems.h"
#include "search/order/file_collection.h"
#include "search/walk/walk_descriptors.h"
#include "support/child_text.h"
#include "support/entry_lines.h"
#include "support/query_walk.h"
#include "support/reference_walk.h"
#include "support/temp_tree.h"

namespace {

// A list and its problems as one text.
std::string Text(const std::vector<std::string>& lines, const std::string& problems) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text + "problems: " + problems + "\n";
}

// The walk of the current directory in a child whose limit on open files
// is `limit`.
std::string WalkWithLimit(const std::string& pattern, int limit, int threads) {
  return ChildText([&] {
    rlimit low{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_NOFILE, &low) != 0)
      return std::string("setrlimit failed");
    TSearchProblems problems;
    TParallelWalk::Options options;
    options.Threads = threads;
    auto list = QueryWalkHere(pattern, problems, options);
    return Text(EntryLines(*list, EntryForm::Exact), SearchProblemsText(problems));
  });
}

// "" when the texts are equal, else their first lines that differ, the
// count of lines of each, and the problems that `got` ends with: a list of
// 70,000 lines is not shown whole.
std::string Difference(const std::string& expected, const std::string& got) {
  if (expected == got)
    return "";
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      end = end == std::string::npos ? text.size() : end;
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  };
  std::vector<std::string> a = lines(expected), b = lines(got);
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i])
    ++i;
  return "line " + std::to_string(i + 1) + ": expected \"" + (i < a.size() ? a[i] : "") +
         "\", got \"" + (i < b.size() ? b[i] : "") + "\"; " + std::to_string(a.size()) +
         " lines expected, " + std::to_string(b.size()) + " got; " +
         (b.empty() ? std::string() : b.back());
}

std::string ReferenceText(const std::string& pattern) {
  TFileCollection list(500, 100);
  ReferenceWalk(pattern, list);
  return Text(EntryLines(list, EntryForm::Exact), "");
}

struct BudgetTree {
  const char* name;  // of the test
  const char* what;
  const char* pattern;
  void (*make)(TempTree&);
};

// Many matches in one directory: batches of them, each lent a descriptor,
// beside a subdirectory still to be opened.
void ManyBesideOne(TempTree& t) {
  t.Dir("A");
  t.Dir("A/SUB");
  t.File("A/SUB/X.TXT");
  for (int i = 0; i < 70000; ++i)
    t.File("A/F" + std::to_string(i) + ".TXT");
}

// Directories by the thousand, each with its matches.
void ManyDirectories(TempTree& t) {
  for (int d = 0; d < 2000; ++d) {
    std::string dir = "D" + std::to_string(d % 40) + (d < 40 ? "" : "/S" + std::to_string(d));
    t.Dir(dir);
    for (int f = 0; f < 10; ++f)
      t.File(dir + "/F" + std::to_string(f) + ".TXT");
  }
}

// At every level more subdirectories than the budget could keep open.
void DeepAndWide(TempTree& t) {
  std::vector<std::string> level{""};
  for (int depth = 0; depth < 4; ++depth) {
    std::vector<std::string> next;
    for (const std::string& dir : level) {
      for (int i = 0; i < 7; ++i) {
        std::string sub =
            dir + (dir.empty() ? "" : "/") + "L" + std::to_string(depth) + "_" + std::to_string(i);
        t.Dir(sub);
        t.File(sub + "/F.TXT");
        next.push_back(sub);
      }
    }
    level = std::move(next);
  }
}

void PrintTo(const BudgetTree& tree, std::ostream* out) {
  *out << tree.what;
}

const BudgetTree kBudgetTrees[] = {
    {"ManyBesideOne", "70,000 matches beside A\\SUB\\X.TXT", "*.TXT", ManyBesideOne},
    {"ManyDirectories", "2,000 directories, 20,000 matches", "*.TXT", ManyDirectories},
    {"DeepAndWide", "deep and wide", "*.TXT", DeepAndWide},
};

// The walk of the current directory with a budget of `budget` descriptors;
// `most`: the most descriptors the process held beyond those open before,
// seen each time a directory had been listed.
std::string WalkWithBudget(const std::string& pattern, int budget, int threads, int& most) {
  int before = TDescriptorBudget::OpenNow();
  std::atomic<int> peak{0};
  TSearchProblems problems;
  TParallelWalk::Options options;
  options.Threads = threads;
  options.Descriptors = budget;
  options.AfterRead = [&](const std::string&) {
    int held = TDescriptorBudget::OpenNow() - before;
    int seen = peak.load();
    while (held > seen && !peak.compare_exchange_weak(seen, held)) {
    }
  };
  auto list = QueryWalkHere(pattern, problems, options);
  most = peak.load();
  return Text(EntryLines(*list, EntryForm::Exact), SearchProblemsText(problems));
}

// One test a tree, so that the trees are walked side by side.
class WalkBudgetTree : public testing::TestWithParam<BudgetTree> {};

TEST_P(WalkBudgetTree, ASmallBudgetStillListsWhatThePlainWalkListsAndHoldsNoMore) {
  const BudgetTree& c = GetParam();
  TempTree tree(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  c.make(tree);
  tree.MountAsC();
  std::string expected = ReferenceText(c.pattern);
  // 3: one thread and nothing to share; 4: one descriptor to share; 10 and
  // 32: threads that share a few, then many.
  for (int budget : {3, 4, 10, 32}) {
    for (int threads : {1, 2, 0}) {
      int most = 0;
      EXPECT_EQ(Difference(expected, WalkWithBudget(c.pattern, budget, threads, most)), "")
          << c.what << ", budget " << budget << ", threads " << threads;
      EXPECT_LE(most, budget) << c.what << ", budget " << budget << ", threads " << threads;
      EXPECT_GT(most, 0) << c.what << ": the walk was seen holding nothing";
    }
  }
}

std::string TreeName(const testing::TestParamInfo<BudgetTree>& tree) {
  return tree.param.name;
}

INSTANTIATE_TEST_SUITE_P(Trees, WalkBudgetTree, testing::ValuesIn(kBudgetTrees), TreeName);

TEST(WalkBudget, ABudgetTooSmallToWalkAtAllIsSaidInPlainWords) {
  TempTree tree;
  tree.Dir("A");
  tree.File("A/X.TXT");
  tree.MountAsC();
  int most = 0;
  // The start directory and one descriptor: a thread needs two.
  EXPECT_EQ(WalkWithBudget("*.TXT", 2, 0, most),
            "problems: Too many open files: the limit of 2 open files leaves too few to "
            "search.\n");
}

// The real limit on open files, in a forked child: the walk plans within
// what the process has, and a descriptor that the kernel refuses (EMFILE)
// is waited for or done without.
TEST(WalkBudget, ALowLimitOnOpenFilesStillListsWhatThePlainWalkLists) {
  TempTree tree(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  DeepAndWide(tree);
  tree.MountAsC();
  std::string expected = ReferenceText("*.TXT");
  for (int threads : {1, 0})
    EXPECT_EQ(Difference(expected, WalkWithLimit("*.TXT", 16, threads)), "")
        << "threads " << threads;
}

TEST(WalkBudget, ALimitTooLowToWalkAtAllIsSaidInPlainWords) {
  TempTree tree;
  tree.Dir("A");
  tree.File("A/X.TXT");
  tree.MountAsC();
  std::string text = ChildText([] {
    // The sanitizers check a type the first time they meet it through a
    // pipe of their own; a search at the full limit lets them meet every
    // type the walk uses while there is room for that pipe.
    TSearchProblems warm;
    QueryWalkHere("*.TXT", warm);
    // Room for the start directory and not one thread more.
    int limit = TDescriptorBudget::OpenNow() + 3;
    rlimit low{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_NOFILE, &low) != 0)
      return std::string("setrlimit failed");
    TSearchProblems problems;
    auto list = QueryWalkHere("*.TXT", problems);
    std::string expected = "Too many open files: the limit of " + std::to_string(limit) +
                           " open files leaves too few to search.";
    return std::to_string(list->Count()) + " found; " +
           (SearchProblemsText(problems) == expected ? "said" : SearchProblemsText(problems));
  });
  EXPECT_EQ(text, "0 found; said");
}

}  // namespace
