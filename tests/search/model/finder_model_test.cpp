// The finder's model with no view: a search served step by step as the
// event loop serves it, a stop, the count and what went wrong.
#include "search/model/finder_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "dos/current_dir.h"
#include "search/model/file_search.h"
#include "search/order/entry_order.h"
#include "search/order/file_entry.h"
#include "search/order/list_order.h"
#include "search/order/live_list.h"
#include "search/query/name_filter.h"
#include "support/entry_lines.h"
#include "support/slow_walk.h"
#include "support/temp_tree.h"

namespace {

using TState = TFinderModel::TState;

// Writes down what the model tells, and what it shows at that moment.
class TRecorder : public TFinderModel::TWatcher {
 public:
  explicit TRecorder(TFinderModel& model) : model_(model) { model_.Watch(this); }
  ~TRecorder() { model_.Unwatch(this); }
  void FinderChanged(unsigned what) override {
    told.push_back(what);
    if (what & TFinderModel::kDirEntered)
      dirWhenEntered = dos::GetDir();
  }

  std::vector<unsigned> told;
  std::string dirWhenEntered;

 private:
  TFinderModel& model_;
};

// Serves the model as the loop does, until it asks no more.
int ServeToTheEnd(TFinderModel& model) {
  int turns = 0;
  while (model.Serve()) {
    ++turns;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return turns;
}

class FinderModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Dir("WORK");
    tree.Dir("SRC");
    tree.Dir("SRC/UTIL");
    tree.File("SRC/B.PAS");
    tree.File("SRC/UTIL/A.PAS");
    tree.File("SRC/UTIL/B.PAS");
    for (int d = 0; d < 20; ++d) {
      tree.Dir("WORK/D" + std::to_string(d));
      for (int f = 0; f < 5; ++f)
        tree.File("WORK/D" + std::to_string(d) + "/F" + std::to_string(f) + ".TXT");
    }
    tree.MountAsC();
    ASSERT_TRUE(dos::ChDir("C:\\WORK").Ok());
  }
  TempTree tree;
};

TEST_F(FinderModelTest, ASearchServedByTheLoopEndsWithTheSortedListItsCountAndItsDirectory) {
  TFinderModel model;
  TRecorder recorder(model);
  EXPECT_EQ(model.State(), TState::Empty);
  EXPECT_EQ(model.CountText(), "");
  model.Search("C:\\SRC\\*.PAS");
  // It stood in the mask's directory when it said so, before the walk.
  ASSERT_FALSE(recorder.told.empty());
  EXPECT_EQ(recorder.told.front(), TFinderModel::kDirEntered);
  EXPECT_EQ(recorder.dirWhenEntered, "C:\\SRC");
  EXPECT_EQ(model.SearchDir(), "C:\\SRC");
  EXPECT_EQ(model.Shown(), "C:\\SRC\\*.PAS");
  if (model.Running()) {
    EXPECT_TRUE(model.Scheduled());
    ServeToTheEnd(model);
  }
  EXPECT_FALSE(model.Scheduled());
  EXPECT_EQ(model.State(), TState::Complete);
  EXPECT_EQ(recorder.told.back(), TFinderModel::kEnded);
  EXPECT_EQ(
      EntryLines(model.List()),
      (std::vector<std::string>{"C:\\SRC\\UTIL\\A.PAS", "C:\\SRC\\B.PAS", "C:\\SRC\\UTIL\\B.PAS"}));
  EXPECT_EQ(model.CountText(), "3");
  ASSERT_NE(model.List(), nullptr);
  EXPECT_EQ(model.List()->Count(), 3);
  EXPECT_FALSE(model.Problems().Any());
  EXPECT_EQ(model.Mask(), "C:\\SRC\\*.PAS");
  EXPECT_EQ(model.StartDir(), "C:\\WORK");
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
}

TEST_F(FinderModelTest, AStopKeepsASortedPartAndTheCountSaysHowMany) {
  std::atomic<bool> release{false};
  std::atomic<int> read{0};
  TParallelWalk::Options options;
  options.Threads = 2;
  // Holds after the second directory until released, so the stop comes
  // while the walk runs.
  options.AfterRead = [&](const std::string&) {
    if (read.fetch_add(1) >= 1)
      while (!release)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  TFinderModel model(options);
  TRecorder recorder(model);
  model.Search("*.TXT");
  ASSERT_TRUE(model.Running());
  EXPECT_EQ(model.List(), nullptr);
  // The loop serves it while the walk is held: it asks to be served again.
  EXPECT_TRUE(model.Serve());
  EXPECT_EQ(model.State(), TState::Running);
  model.Stop();
  release = true;
  ServeToTheEnd(model);
  EXPECT_EQ(model.State(), TState::Stopped);
  EXPECT_LT(model.Count(), 100);
  EXPECT_EQ(model.CountText(), std::to_string(model.Count()));
  for (int i = 0; i + 1 < model.Count(); ++i)
    EXPECT_TRUE(EntryBefore(model.At(i), model.At(i + 1))) << i;
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
  EXPECT_EQ(recorder.told.back(), TFinderModel::kEnded);
}

TEST_F(FinderModelTest, ARunningSearchToldItsProgressBeforeItsEnd) {
  std::atomic<bool> release{false};
  TParallelWalk::Options options;
  options.Threads = 1;
  options.AfterRead = [&](const std::string&) {
    while (!release)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  TFinderModel model(options);
  TRecorder recorder(model);
  model.Search("C:\\*.PAS");
  // Served for a while with the walk held: progress is told, a few times
  // a second at most.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
  while (std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(model.Serve());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  int progress = 0;
  for (unsigned what : recorder.told)
    progress += (what & TFinderModel::kProgress) != 0;
  EXPECT_GE(progress, 1);
  EXPECT_LE(progress, 4);
  EXPECT_EQ(model.CountText(), std::to_string(model.Found()));
  release = true;
  model.Wait();
  EXPECT_EQ(model.State(), TState::Complete);
  EXPECT_EQ(model.Count(), 3);
}

TEST_F(FinderModelTest, WhatWentWrongIsKeptWithAnEmptyList) {
  TFinderModel model;
  model.Search("*.TXT");
  model.Wait();
  ASSERT_EQ(model.Count(), 100);
  TRecorder recorder(model);
  model.Search("Q:\\*.*");
  // Nothing to walk: it has ended already, and the last list is gone.
  EXPECT_EQ(recorder.told, (std::vector<unsigned>{TFinderModel::kEnded}));
  EXPECT_FALSE(model.Running());
  EXPECT_FALSE(model.Scheduled());
  EXPECT_EQ(model.Count(), 0);
  EXPECT_EQ(model.CountText(), "0");
  EXPECT_EQ(model.Problems().StartDir, "Q:\\");
  EXPECT_EQ(SearchProblemsText(model.Problems()), "Cannot search Q:\\: Q: is not a drive.");
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
}

TEST_F(FinderModelTest, ANewSearchDropsTheOneRunningAndADestroyedModelComesBack) {
  std::atomic<bool> release{false};
  TParallelWalk::Options options;
  options.Threads = 2;
  options.AfterRead = [&](const std::string&) {
    while (!release)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  std::optional<TFinderModel> held(std::in_place, options);
  held->Search("C:\\*.TXT");
  ASSERT_TRUE(held->Running());
  EXPECT_EQ(dos::GetDir(), "C:\\");
  // Destroyed while the walk runs: it stops and goes back.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release = true;
  });
  held.reset();
  releaser.join();
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
  release = false;
  TFinderModel model(options);
  model.Search("C:\\*.TXT");
  ASSERT_TRUE(model.Running());
  releaser = std::thread([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release = true;
  });
  model.Search("C:\\SRC\\*.PAS");
  releaser.join();
  model.Wait();
  EXPECT_EQ(model.State(), TState::Complete);
  EXPECT_EQ(model.Count(), 3);
  EXPECT_EQ(model.Mask(), "C:\\SRC\\*.PAS");
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
}

// A tree whose entries agree in name and minute across many directories,
// two of them even in their directory's text (a name that holds a
// backslash), walked slowly enough for the live list to show several
// times on the way; by two threads, or by one, where the live list's
// lines become the list.
class LiveTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int d = 0; d < 120; ++d) {
      std::string dir = "D" + std::to_string(d % 40) + (d >= 40 ? "/S" + std::to_string(d) : "");
      tree.Dir(dir);
      tree.File(dir + "/SAME.TXT");
      tree.File(dir + "/own" + std::to_string(d) + ".txt", "", TempTree::kTime + 60 * d);
    }
    tree.Dir("X");
    tree.Dir("X/Y");
    tree.Dir("X\\Y");
    tree.File("X/Y/SAME.TXT");
    tree.File("X\\Y/SAME.TXT");
    tree.MountAsC();
  }
  TempTree tree;
  // Slow enough to be seen growing several times.
  TParallelWalk::Options options = SlowWalk();
};

class LiveModelTest : public LiveTreeTest, public ::testing::WithParamInterface<int> {
 protected:
  LiveModelTest() { options.Threads = GetParam(); }
};

// At each refresh: the lines shown, which must be sorted and keep every
// line shown before.
class TLiveRecorder : public TFinderModel::TWatcher {
 public:
  explicit TLiveRecorder(TFinderModel& model) : model_(model) { model_.Watch(this); }
  ~TLiveRecorder() override { model_.Unwatch(this); }
  void FinderChanged(unsigned what) override {
    if (!(what & TFinderModel::kLines))
      return;
    std::vector<const TFileEntry*> lines;
    for (int i = 0; i < model_.Count(); ++i)
      lines.push_back(&model_.At(i));
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_TRUE(EntryBefore(*lines[i], *lines[i + 1])) << "refresh " << shown.size();
    if (!shown.empty()) {
      for (const TFileEntry* before : shown.back())
        EXPECT_GE(model_.IndexOf(*before), 0) << "a line went at refresh " << shown.size();
    }
    shown.push_back(std::move(lines));
    if (onRefresh)
      onRefresh();
  }
  std::vector<std::vector<const TFileEntry*>> shown;
  std::function<void()> onRefresh;

 private:
  TFinderModel& model_;
};

TEST_P(LiveModelTest, EachRefreshIsSortedAndKeepsItsLinesAndTheEndIsTheWholeSortTiesIncluded) {
  TSearchResult reference = RunFileSearch("C:\\*.TXT");
  ASSERT_EQ(reference.Count, 120 * 2 + 2);
  TFinderModel model(options);
  TLiveRecorder recorder(model);
  model.Search("C:\\*.TXT");
  ServeToTheEnd(model);
  EXPECT_GE(recorder.shown.size(), 2u);
  EXPECT_EQ(model.State(), TState::Complete);
  EXPECT_EQ(EntryLines(model.List(), EntryForm::Exact),
            EntryLines(*reference.Files, EntryForm::Exact));
  // What the last refresh showed stands in the whole list in its order.
  if (!recorder.shown.empty()) {
    int last = -1;
    for (const TFileEntry* line : recorder.shown.back()) {
      int at = model.IndexOf(*line);
      EXPECT_GT(at, last);
      last = at;
    }
  }
}

// A filter and an order chosen before the search: at each refresh the lines
// shown are the ones so far that pass, in that order; at the end, the
// whole list's that pass, as a reference makes them from the whole search.
TEST_P(LiveModelTest, AFilterAndAnOrderHoldForTheLinesAsTheyComeAndAtTheEnd) {
  TSearchResult reference = RunFileSearch("C:\\*.TXT");
  const std::string typed = "OWN1 t?t";
  TNameFilter filter(typed);
  std::vector<std::string> expected;
  {
    std::vector<const TFileEntry*> passing;
    for (int i = 0; i < reference.Files->Count(); ++i) {
      const auto* e = static_cast<const TFileEntry*>(reference.Files->At(i));
      if (filter.Matches(e->Name()))
        passing.push_back(e);
    }
    std::stable_sort(passing.begin(), passing.end(), [](const TFileEntry* a, const TFileEntry* b) {
      return a->PackedTime() > b->PackedTime();
    });
    for (const TFileEntry* e : passing)
      expected.push_back(std::string(e->Name()) + " " + e->Dir());
  }
  // own1, own10-own19 and own100-own119.
  ASSERT_EQ(expected.size(), 31u);

  TFinderModel model(options);
  model.SetOrder(TListOrder::Newest);
  model.SetFilter(typed);
  struct TWatch : TFinderModel::TWatcher {
    TFinderModel* model = nullptr;
    const TNameFilter* filter = nullptr;
    int runningWithLines = 0;
    void FinderChanged(unsigned what) override {
      if (!(what & (TFinderModel::kLines | TFinderModel::kShown)))
        return;
      if (model->Running() && model->Count() > 0)
        ++runningWithLines;
      for (int i = 0; i < model->Count(); ++i) {
        EXPECT_TRUE(filter->Matches(model->At(i).Name())) << model->At(i).Name();
        if (i > 0) {
          EXPECT_TRUE(ShownBefore(TListOrder::Newest, model->At(i - 1), model->At(i)));
        }
        EXPECT_EQ(model->IndexOf(model->At(i)), i);
      }
      EXPECT_LE(static_cast<std::uint64_t>(model->Count()), model->Total());
    }
  } watch;
  watch.model = &model;
  watch.filter = &filter;
  model.Watch(&watch);
  model.Search("C:\\*.TXT");
  ServeToTheEnd(model);
  model.WaitShown();
  model.Unwatch(&watch);
  EXPECT_GE(watch.runningWithLines, 1);
  std::vector<std::string> shown;
  for (int i = 0; i < model.Count(); ++i)
    shown.push_back(std::string(model.At(i).Name()) + " " + model.At(i).Dir());
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(model.Total(), reference.Count);
  // The filter cleared: the whole list in the order chosen.
  model.SetFilter("");
  model.WaitShown();
  EXPECT_EQ(model.Count(), reference.Files->Count());
  EXPECT_EQ(model.At(0).Name(), "own119.txt");
}

// At each end told: the lines shown, and whether the list is there.
class TEndRecorder : public TFinderModel::TWatcher {
 public:
  explicit TEndRecorder(TFinderModel& model) : model_(model) { model_.Watch(this); }
  ~TEndRecorder() override { model_.Unwatch(this); }
  void FinderChanged(unsigned what) override {
    if (!(what & TFinderModel::kEnded))
      return;
    EXPECT_FALSE(model_.Running());
    ends.push_back({model_.Lines(), model_.List() != nullptr});
  }
  struct End {
    std::vector<const TFileEntry*> lines;
    bool list;
  };
  std::vector<End> ends;

 private:
  TFinderModel& model_;
};

// Stops at several moments: at the first, second or third refresh, or
// after a random number of the loop's turns (fixed seed), which may come
// before anything is shown or after the walk. Each stopped list is sorted,
// ties included, holds every line shown when the stop came, and only lines
// that the whole search lists. With lines shown, the stop shows them at
// once, as they were, before the list that holds them is made.
TEST_P(LiveModelTest, AStopAtAnyMomentKeepsEveryLineShownSorted) {
  TSearchResult reference = RunFileSearch("C:\\*.TXT");
  std::multiset<std::string> all;
  for (const std::string& line : EntryLines(*reference.Files, EntryForm::Exact))
    all.insert(line);
  std::mt19937 random(1912);
  for (int round = 0; round < 6; ++round) {
    TFinderModel model(options);
    TLiveRecorder recorder(model);
    TEndRecorder ends(model);
    std::vector<const TFileEntry*> shownAtStop;
    bool stopped = false;
    auto stop = [&] {
      shownAtStop = model.Lines();
      stopped = true;
      model.Stop();
    };
    size_t atRefresh = round < 3 ? static_cast<size_t>(round) + 1 : 0;
    int atTurn = atRefresh > 0 ? -1 : static_cast<int>(random() % 1000);
    recorder.onRefresh = [&] {
      if (!stopped && recorder.shown.size() == atRefresh)
        stop();
    };
    model.Search("C:\\*.TXT");
    for (int turn = 0; model.Serve(); ++turn) {
      if (!stopped && turn == atTurn)
        stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!stopped) {
      // The walk was over first: the whole list.
      EXPECT_EQ(model.State(), TState::Complete) << round;
      EXPECT_EQ(model.Count(), reference.Count) << round;
      continue;
    }
    EXPECT_EQ(model.State(), TState::Stopped) << round;
    EXPECT_GE(model.Count(), static_cast<int>(shownAtStop.size())) << round;
    for (const TFileEntry* line : shownAtStop)
      EXPECT_GE(model.IndexOf(*line), 0) << round;
    ASSERT_FALSE(ends.ends.empty()) << round;
    EXPECT_TRUE(ends.ends.back().list) << round;
    EXPECT_EQ(ends.ends.back().lines, model.Lines()) << round;
    if (!shownAtStop.empty()) {
      // Shown stopped at once, then the same lines with their list (or,
      // had the sort been over first, the whole list).
      ASSERT_EQ(ends.ends.size(), 2u) << round;
      EXPECT_EQ(ends.ends.front().lines, shownAtStop) << round;
      EXPECT_FALSE(ends.ends.front().list) << round;
    }
    for (int i = 0; i + 1 < model.Count(); ++i)
      EXPECT_TRUE(EntryBefore(model.At(i), model.At(i + 1))) << round << ": " << i;
    std::multiset<std::string> left = all;
    for (const std::string& line : EntryLines(model.List(), EntryForm::Exact)) {
      auto at = left.find(line);
      ASSERT_NE(at, left.end()) << round << ": " << line;
      left.erase(at);
    }
  }
}

// One thread walks: the live list has every line in order once the walk
// is over, and they are the list as given, nothing sorted after (lines
// given backwards stay so); where it gives none (it fell behind), the
// walk's thread sorts them itself, and the list is the one that two
// threads and the final sort give, ties included.
TEST_F(LiveTreeTest, OnOneThreadTheLiveListsLinesAreTheListAndWithoutThemTheSortIs) {
  options.Threads = 1;
  TSearchResult reference = RunFileSearch("C:\\*.TXT");
  std::vector<std::string> sorted = EntryLines(*reference.Files, EntryForm::Exact);
  enum class Given { kLive, kBackwards, kNone };
  for (Given given : {Given::kLive, Given::kBackwards, Given::kNone}) {
    SCOPED_TRACE(static_cast<int>(given));
    TLiveList live;
    live.Start();
    TFileSearch search("C:\\*.TXT", options);
    search.OnFresh(
        [&live](int thread, std::span<TFileEntry* const> entries) { live.Add(entries, thread); });
    std::uint64_t asked = 0;
    size_t gave = 0;
    search.OnWalked([&](std::uint64_t found, const std::atomic<bool>& stop) {
      asked = found;
      TKeptLines lines;
      if (given != Given::kNone)
        lines = live.Whole(found, stop);
      if (given == Given::kBackwards && lines.Count > 0) {
        std::vector<tv::TObject*> all(lines.Count);
        tv::TObject** block = all.data();
        lines.Put(0, all.size(), all.size(), &block);
        std::reverse(all.begin(), all.end());
        lines.Put = [all](size_t begin, size_t end, size_t size, tv::TObject** const* blocks) {
          for (size_t i = begin; i < end; ++i)
            blocks[(i - begin) / size][(i - begin) % size] = all[i];
        };
      }
      gave = lines.Count;
      return lines;
    });
    ASSERT_TRUE(search.Begin());
    search.Start();
    while (!search.Done())
      search.Wait(10);
    TSearchResult result = search.Finish();
    live.Release();
    EXPECT_EQ(asked, static_cast<std::uint64_t>(reference.Count));
    EXPECT_EQ(gave, given == Given::kNone ? 0u : static_cast<size_t>(reference.Count));
    EXPECT_FALSE(result.Stopped);
    std::vector<std::string> expected = sorted;
    if (given == Given::kBackwards)
      std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(EntryLines(*result.Files, EntryForm::Exact), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Threads,
                         LiveModelTest,
                         ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return param.param == 1 ? "OneThread" : "TwoThreads";
                         });

}  // namespace
