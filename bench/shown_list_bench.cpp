// The shown list on long lists: a typed filter applied to 1,000,000 and
// 10,000,000 lines, from the key to the lines made (targets: 50 ms and
// 300 ms), the same for keys typed one after another, and what one
// refresh of a running search with a filter on costs the screen's thread
// (target: 5 ms): the grown base handed over, the lines made beside it
// taken, the focused line found among them. Each is reported with its
// median and its worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dos/dos_time.h"
#include "dos/heap.h"
#include "search/model/search_threads.h"
#include "search/order/entry_order.h"
#include "search/order/file_entry.h"
#include "search/order/list_order.h"
#include "search/order/shown_list.h"
#include "search/walk/entry_arena.h"

namespace {

using Lines = std::vector<const TFileEntry*>;

// Lines as a search of a tree of 10,000 directories gives them, in the
// list's own order: names of two or three words of a small vocabulary
// (some beyond ASCII), so that a filter keeps a part of them.
struct BenchLines {
  std::vector<std::string> texts;
  std::vector<TEntryDir> dirs;
  std::vector<TEntryArena> arenas;
  std::shared_ptr<const Lines> lines;
};

BenchLines& Made(size_t count) {
  static BenchLines made[2];
  // 1,000,000 lines serve every count up to them: a base is their first.
  BenchLines& m = made[count > 1000000 ? 1 : 0];
  if (m.lines)
    return m;
  count = std::max<size_t>(count, 1000000);
  dos::SetHeapLimit(32ll << 30);
  constexpr int kDirs = 10000;
  std::mt19937 random(11);
  m.texts.reserve(kDirs + 1);
  m.texts.push_back("C:\\home\\user\\src\\");
  m.dirs.resize(kDirs + 1);
  m.dirs[0].Name = m.texts[0].c_str();
  m.dirs[0].NameSize = static_cast<std::uint32_t>(m.texts[0].size());
  for (int d = 1; d <= kDirs; ++d) {
    m.texts.push_back("dir" + std::to_string(d));
    TEntryDir& dir = m.dirs[static_cast<size_t>(d)];
    dir.Parent = &m.dirs[0];
    dir.Name = m.texts.back().c_str();
    dir.NameSize = static_cast<std::uint32_t>(m.texts.back().size());
    dir.Depth = 1;
    dir.ChildIndex = static_cast<std::uint32_t>(d);
  }
  const char* const words[] = {"report", "Data",  "build", "main", "été",   "Test",  "notes",
                               "config", "ÉCOLE", "index", "util", "draft", "final", "log"};
  Lines lines;
  lines.reserve(count);
  m.arenas.emplace_back();
  for (size_t i = 0; i < count; ++i) {
    std::string name;
    for (int w = 2 + static_cast<int>(random() % 2); w > 0; --w)
      name += std::string(words[random() % 14]) + (w > 1 ? "_" : "");
    name += std::to_string(i % 1000) + (random() % 3 ? ".txt" : ".c");
    dos::DateTime t{static_cast<std::uint16_t>(2000 + random() % 25),
                    static_cast<std::uint16_t>(1 + random() % 12),
                    static_cast<std::uint16_t>(1 + random() % 28),
                    static_cast<std::uint16_t>(random() % 24),
                    static_cast<std::uint16_t>(random() % 60),
                    0};
    lines.push_back(TFileEntry::Make(m.arenas.back(), name, dos::PackTime(t),
                                     static_cast<std::int64_t>(random() % 1'000'000),
                                     &m.dirs[1 + random() % kDirs]));
  }
  std::sort(lines.begin(), lines.end(),
            [](const TFileEntry* a, const TFileEntry* b) { return EntryBefore(*a, *b); });
  m.lines = std::make_shared<const Lines>(std::move(lines));
  return m;
}

TShownList::TBase BaseOf(std::shared_ptr<const Lines> lines, size_t count) {
  return {count, [lines](size_t begin, size_t end, const TFileEntry** out) {
            std::copy(lines->begin() + static_cast<std::ptrdiff_t>(begin),
                      lines->begin() + static_cast<std::ptrdiff_t>(end), out);
          }};
}

double Worst(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

// Typed keys one after another over the whole list: each filter made from
// the key to its lines, beside the screen's thread as the finder has it.
void BM_FilterTyped(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  BenchLines& made = Made(count);
  TShownList shown(&SearchThreads());
  shown.Rebase(BaseOf(made.lines, count));
  shown.SetFilter("warm");
  shown.Wait();
  const char* const typed[] = {"rep", "report", "report t?t", "été", "ÉTÉ data", "d*a_m"};
  static size_t next = 0;
  size_t kept = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    shown.SetFilter(typed[next++ % std::size(typed)]);
    shown.Wait();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    kept = static_cast<size_t>(shown.Count());
  }
  state.counters["kept"] = static_cast<double>(kept);
}

// Keys typed one after another, each narrowing the filter before it
// ("r", "re", ... "report"): after the first, each looks only at the lines
// the one before kept. Timed: the mean of the keys after the first.
void BM_FilterTypedFurther(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  BenchLines& made = Made(count);
  TShownList shown(&SearchThreads());
  shown.Rebase(BaseOf(made.lines, count));
  shown.SetFilter("warm");
  shown.Wait();
  const char* const typed[] = {"r", "re", "rep", "repo", "repor", "report"};
  for (auto _ : state) {
    shown.SetFilter(typed[0]);
    shown.Wait();
    auto start = std::chrono::steady_clock::now();
    for (size_t k = 1; k < std::size(typed); ++k) {
      shown.SetFilter(typed[k]);
      shown.Wait();
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(std::size(typed) - 1));
    shown.SetFilter("warm");
    shown.Wait();
  }
}

// A running search with a filter on and by directory (the dearest order),
// refreshed every 200 ms while its base grows by 2.5% of the list each
// time (160,000 lines: the first refresh, 4,000 lines, is made at once on
// the screen's thread); timed is what
// the screen's thread does at a refresh (hand over the base, take the
// lines made beside it for an earlier one, find the focused line), not the
// work beside it. Its median and worst over the 40 refreshes.
void BM_RefreshWithFilter(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  BenchLines& made = Made(count);
  std::vector<double> times;
  for (auto _ : state) {
    TShownList shown(&SearchThreads());
    shown.SetOrder(TListOrder::Directory);
    shown.SetFilter("report t?t");
    const TFileEntry* focused = nullptr;
    int found = 0;
    auto due = std::chrono::steady_clock::now();
    for (size_t step = 1; step <= 40; ++step) {
      std::this_thread::sleep_until(due);
      due += std::chrono::milliseconds(200);
      auto start = std::chrono::steady_clock::now();
      shown.Rebase(BaseOf(made.lines, count * step / 40));
      shown.Serve();
      if (focused != nullptr)
        found = shown.IndexOf(*focused);
      if (shown.Count() > 0)
        focused = &shown.At(shown.Count() / 2);
      times.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      benchmark::DoNotOptimize(found);
    }
    double all = 0;
    for (double t : times)
      all += t;
    state.SetIterationTime(all);
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2] * 1e3;
  state.counters["worst_ms"] = times.back() * 1e3;
}

void Register() {
  benchmark::RegisterBenchmark("BM_FilterTyped", BM_FilterTyped)
      ->Arg(1000000)
      ->Arg(10000000)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(24)
      ->ComputeStatistics("worst", Worst)
      ->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("BM_FilterTypedFurther", BM_FilterTypedFurther)
      ->Arg(1000000)
      ->Arg(10000000)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(12)
      ->ComputeStatistics("worst", Worst)
      ->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("BM_RefreshWithFilter", BM_RefreshWithFilter)
      ->Arg(160000)
      ->Arg(1000000)
      ->Arg(10000000)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
