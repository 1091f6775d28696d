// The search at scale, as the user waits for it: Enter to the whole list
// on the (headless) screen, against `find DIR -iname PATTERN` on the same
// tree, each run of one alternated with a run of the other, warm cache,
// best and median of five, a fresh list every run. Also: the heap held per
// listed entry at the peak of a search (sampled), the time from Esc to the
// stopped list on the screen at points through a long search, and the cost
// of the live screen (the search with its progress against the same search
// with none); and the lines shown as the search runs: their cost, the
// first lines' time after Enter, a key's time to the screen and a
// refresh's time on the screen's thread during the search of the 1m tree;
// and, on the 10m tree of search_targets_bench when it is there, the
// refreshes of a list of a million lines and more: their time on the
// screen's thread and how often they come.
//
//   1m:    1,000,000 files in 10,000 directories, all matching *.TXT
//   300k:  300,000 files in 10,000 directories, 3% matching *.TXT
//   200k:  200,000 files in one directory, all matching *.TXT
//
// Not a Google Benchmark: the alternation with `find` is the point.
// Usage: search_scale_bench [1m|300k|200k|stop|live|live10m|all]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/find_command.h"
#include "bench/scale_tree.h"
#include "dos/drives.h"
#include "dos/heap.h"
#include "finder/file_list_box.h"
#include "search/model/file_search.h"
#include "search/model/finder_model.h"
#include "search/order/file_collection.h"
#include "tv/app/application.h"
#include "tv/app/services.h"
#include "tv/core/job.h"
#include "tv/driver/headless_display.h"
#include "tv/driver/headless_input.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/scroll_bar.h"

namespace {

using namespace bench;

void Compare(const Tree& tree) {
  MakeTree(tree);
  Finder finder;
  dos::MountDrives({{'C', tree.root}});
  std::string mask = "C:\\*.TXT";
  RunFind(tree.root.c_str(), "*.TXT");  // the cache warm for both
  finder.Search(mask);
  std::vector<double> ours, theirs;
  int found = 0;
  for (int round = 0; round < 5; ++round) {
    auto a = Clock::now();
    RunFind(tree.root.c_str(), "*.TXT");
    auto b = Clock::now();
    theirs.push_back(Seconds(a, b));
    // A fresh list: the last one goes before the clock starts.
    finder.Drop();
    a = Clock::now();
    finder.Search(mask);
    b = Clock::now();
    ours.push_back(Seconds(a, b));
    found = finder.list->Range;
  }
  finder.Drop();
  // The heap: the search alone, then through the finder (a moment is left
  // after it before the list's share is counted).
  std::int64_t before = dos::HeapHeld();
  TSearchResult alone;
  std::int64_t alonePeak = PeakHeld([&] { alone = RunFileSearch(mask); });
  std::int64_t aloneKept = dos::HeapHeld() - before;
  alone = TSearchResult();
  before = dos::HeapHeld();
  std::int64_t peak = PeakHeld([&] { finder.Search(mask); });
  std::int64_t keptAtOnce = dos::HeapHeld() - before;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::int64_t kept = dos::HeapHeld() - before;
  Stats o = Of(ours), t = Of(theirs);
  std::printf(
      "%-5s found %d: search best %.3f s median %.3f s; find best %.3f s median %.3f s; "
      "ratio best %.2f median %.2f\n",
      tree.name, found, o.best, o.median, t.best, t.median, o.best / t.best, o.median / t.median);
  if (found > 0) {
    auto each = [found](std::int64_t bytes) { return static_cast<double>(bytes) / found; };
    std::printf("%-5s heap per entry, the search alone: at the peak %.1f B, kept %.1f B\n",
                tree.name, each(alonePeak - before), each(aloneKept));
    std::printf(
        "%-5s heap per entry through the finder: at the peak %.1f B, kept with the list %.1f B "
        "(%.1f B as the search ended)\n",
        tree.name, each(peak - before), each(kept), each(keptAtOnce));
  }
  dos::MountDrives({});
}

// Esc at points through the search of the 1m tree: from the key to the
// stopped list on the screen; and the live screen's cost against a search
// with no screen at all.
void StopAndProgress(const Tree& tree) {
  MakeTree(tree);
  Finder finder;
  dos::MountDrives({{'C', tree.root}});
  std::string mask = "C:\\*.TXT";
  finder.Search(mask);
  std::vector<double> quiet, live;
  for (int round = 0; round < 9; ++round) {
    finder.Drop();
    auto a = Clock::now();
    TSearchResult result = RunFileSearch(mask);
    finder.list->Model().TakeList(std::move(result.Files));
    auto b = Clock::now();
    quiet.push_back(Seconds(a, b));
    finder.Drop();
    a = Clock::now();
    finder.Search(mask);
    b = Clock::now();
    live.push_back(Seconds(a, b));
  }
  Stats q = Of(quiet), l = Of(live);
  std::printf(
      "%-5s no screen best %.3f s median %.3f s; live screen best %.3f s median %.3f s: "
      "cost %+.1f%% (medians)\n",
      tree.name, q.best, q.median, l.best, l.median, 100 * (l.median / q.median - 1));

  double whole = q.median;
  for (double at : {0.15, 0.3, 0.5, 0.7, 0.9, 0.97}) {
    double ms = EscAfter(finder, mask, at * whole);
    if (ms < 0)
      std::printf("%-5s Esc at %3.0f%%: the search was over first (%d found)\n", tree.name,
                  at * 100, finder.list->Range);
    else
      std::printf("%-5s Esc at %3.0f%%: stopped list on the screen after %.1f ms (%d found)\n",
                  tree.name, at * 100, ms, finder.list->Range);
  }
  dos::MountDrives({});
}

// Tells when the model has shown more lines.
class TLinesSeen : public TFinderModel::TWatcher {
 public:
  void FinderChanged(unsigned what) override {
    if (what & TFinderModel::kLines)
      seen = true;
  }
  bool seen = false;
};

// The lines shown on a search of every file of the tree: what they cost the
// search (against the same search with no list shown), how soon a key (a
// move in the list) is drawn while the search runs, and how long the
// screen's thread spends on one refresh of the list.
void Live(const Tree& tree) {
  MakeTree(tree);
  Finder finder;
  dos::MountDrives({{'C', tree.root}});
  std::string mask = "C:\\*.TXT";
  finder.Search(mask);  // the cache warm
  // The processor time of the whole program too: on a busy machine the
  // time on the clock says more of the others than of the search.
  auto cpu = [] {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  };
  std::vector<double> quiet, live, quietCpu, liveCpu;
  for (int round = 0; round < 9; ++round) {
    finder.Drop();
    double c = cpu();
    auto a = Clock::now();
    TSearchResult result = RunFileSearch(mask);
    auto b = Clock::now();
    quietCpu.push_back(cpu() - c);
    quiet.push_back(Seconds(a, b));
    result = TSearchResult();
    finder.Drop();
    c = cpu();
    a = Clock::now();
    finder.Search(mask);
    b = Clock::now();
    liveCpu.push_back(cpu() - c);
    live.push_back(Seconds(a, b));
  }
  Stats q = Of(quiet), l = Of(live), qc = Of(quietCpu), lc = Of(liveCpu);
  std::printf(
      "%-5s no list shown best %.3f s median %.3f s; live list best %.3f s median %.3f s: "
      "cost %+.1f%% (medians), %+.1f%% (best)\n",
      tree.name, q.best, q.median, l.best, l.median, 100 * (l.median / q.median - 1),
      100 * (l.best / q.best - 1));
  std::printf(
      "%-5s processor time: no list shown median %.3f s, live list median %.3f s: %+.1f%%\n",
      tree.name, qc.median, lc.median, 100 * (lc.median / qc.median - 1));

  // Keys and refreshes, through the loop as the program runs it: a Down
  // every 20 ms while the search runs.
  TLinesSeen lines;
  finder.list->Model().Watch(&lines);
  std::vector<double> keys, refreshes, firstLines;
  int refreshedAt = 0;
  double worstRefresh = 0;
  for (int round = 0; round < 3; ++round) {
    finder.Drop();
    finder.list->Select();
    Clock::time_point entered = Clock::now();
    finder.list->SearchFiles(mask);
    auto nextKey = Clock::now();
    Clock::time_point pressed{};
    bool firstSeen = false;
    while (finder.list->Model().Running()) {
      auto now = Clock::now();
      if (pressed == Clock::time_point{} && now >= nextKey) {
        finder.input.PushKey(tv::kbDown);
        pressed = now;
        nextKey = now + std::chrono::milliseconds(20);
      }
      lines.seen = false;
      tv::TEvent event;
      auto a = Clock::now();
      finder.app->GetEvent(event);
      auto b = Clock::now();
      if (lines.seen && !firstSeen && finder.list->Range > 0) {
        // The first lines drawn: Enter to the end of that refresh.
        firstSeen = true;
        firstLines.push_back(1000 * Seconds(entered, b));
      }
      if (lines.seen) {
        refreshes.push_back(1000 * Seconds(a, b));
        if (refreshes.back() > worstRefresh) {
          worstRefresh = refreshes.back();
          refreshedAt = finder.list->Range;
        }
      }
      if (event.what == tv::evKeyDown) {
        finder.app->HandleEvent(event);
        keys.push_back(1000 * Seconds(pressed, Clock::now()));
        pressed = {};
      } else if (event.what == tv::evNothing) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }
  finder.list->Model().Unwatch(&lines);
  if (!firstLines.empty()) {
    Stats f = Of(firstLines);
    std::printf(
        "%-5s the first lines on the screen after Enter: best %.1f ms, median %.1f ms "
        "(%zu searches; target 100 ms)\n",
        tree.name, f.best, f.median, firstLines.size());
  }
  if (!keys.empty() && !refreshes.empty()) {
    Stats k = Of(keys), r = Of(refreshes);
    std::sort(keys.begin(), keys.end());
    std::printf(
        "%-5s a key drawn during the search: median %.2f ms, 99th %.2f ms, worst %.2f ms "
        "(%zu keys)\n",
        tree.name, k.median, keys[keys.size() * 99 / 100], keys.back(), keys.size());
    std::printf(
        "%-5s a refresh on the screen's thread: median %.2f ms, worst %.2f ms (at %d lines; "
        "%zu refreshes)\n",
        tree.name, r.median, worstRefresh, refreshedAt, refreshes.size());
  }
  dos::MountDrives({});
}

// The processor time of the calling thread, in milliseconds: on a busy
// machine the clock also counts the time others took from it.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The 10m tree's search through the program's loop, as in Live: each
// refresh's time on the screen's thread, the lines it showed, and when it
// came; the figures for the refreshes of a million lines and more.
void LiveAtScale(const Tree& tree) {
  if (access((tree.root + "/.complete").c_str(), F_OK) != 0) {
    std::printf("%-5s SKIPPED: no tree at %s (search_targets_bench make makes it)\n", tree.name,
                tree.root.c_str());
    return;
  }
  Finder finder;
  dos::MountDrives({{'C', tree.root}});
  std::string mask = "C:\\*.*";
  TLinesSeen lines;
  finder.list->Model().Watch(&lines);
  constexpr int kMillion = 1000000;
  std::vector<double> times, cpuTimes, gaps, searches;
  double worst = 0;
  int worstAt = 0, most = 0, refreshes = 0;
  for (int round = 0; round < 3; ++round) {
    finder.Drop();
    finder.list->Select();
    Clock::time_point begun = Clock::now();
    finder.list->SearchFiles(mask);
    Clock::time_point last{};
    while (finder.list->Model().Running()) {
      lines.seen = false;
      tv::TEvent event;
      double cpuBefore = ThreadCpuMs();
      auto a = Clock::now();
      finder.app->GetEvent(event);
      auto b = Clock::now();
      if (lines.seen && finder.list->Model().Running()) {
        ++refreshes;
        int shown = finder.list->Range;
        most = std::max(most, shown);
        if (shown >= kMillion) {
          cpuTimes.push_back(ThreadCpuMs() - cpuBefore);
          times.push_back(1000 * Seconds(a, b));
          if (times.back() > worst) {
            worst = times.back();
            worstAt = shown;
          }
          if (last != Clock::time_point{})
            gaps.push_back(1000 * Seconds(last, b));
          last = b;
        }
      }
      if (event.what == tv::evNothing)
        finder.input.WaitAsPoll(tv::TJob::kServeMs);
    }
    searches.push_back(Seconds(begun, Clock::now()));
  }
  finder.list->Model().Unwatch(&lines);
  std::printf(
      "%-5s %d refreshes in 3 searches (median %.2f s), the longest list shown %d lines of %d\n",
      tree.name, refreshes, Of(searches).median, most, finder.list->Range);
  if (!times.empty()) {
    Stats t = Of(times);
    std::sort(times.begin(), times.end());
    std::printf(
        "%-5s a refresh of 1M lines or more on the screen's thread: median %.2f ms, 90th %.2f "
        "ms, worst %.2f ms (at %d lines; %zu refreshes; target 5 ms)\n",
        tree.name, t.median, times[times.size() * 9 / 10], worst, worstAt, times.size());
    Stats c = Of(cpuTimes);
    std::sort(cpuTimes.begin(), cpuTimes.end());
    std::printf(
        "%-5s the same refreshes in the screen's thread's processor time: median %.2f ms, 90th "
        "%.2f ms, most %.2f ms\n",
        tree.name, c.median, cpuTimes[cpuTimes.size() * 9 / 10], cpuTimes.back());
  }
  if (!gaps.empty()) {
    Stats g = Of(gaps);
    std::sort(gaps.begin(), gaps.end());
    std::printf(
        "%-5s from one refresh to the next at 1M lines or more: median %.0f ms, 90th %.0f ms, "
        "worst %.0f ms (%.1f a second at the median)\n",
        tree.name, g.median, gaps[gaps.size() * 9 / 10], gaps.back(), 1000 / g.median);
  }
  dos::MountDrives({});
}

}  // namespace

int main(int argc, char** argv) {
  std::string base = ScaleTreesDir();
  const Tree k1m = OneMillionTree(base);
  const Tree k300k{"300k", base + "/300k", 10000, 300000, 33};
  const Tree k200k{"200k", base + "/200k", 0, 200000, 1};
  const Tree k10m = TenMillionTree();
  std::string which = argc > 1 ? argv[1] : "all";
  if (which == "1m" || which == "all")
    Compare(k1m);
  if (which == "300k" || which == "all")
    Compare(k300k);
  if (which == "200k" || which == "all")
    Compare(k200k);
  if (which == "stop" || which == "all")
    StopAndProgress(k1m);
  if (which == "live" || which == "all") {
    Live(k1m);
    LiveAtScale(k10m);
  }
  if (which == "live10m")
    LiveAtScale(k10m);
  return 0;
}
