// Other orders of a list of 1,000,000 entries (newest first, largest
// first, by directory then name): one change of order, from the finder's
// own. Target: at most 300 ms. And 50,000 lines of a search that runs,
// their view in each order, as the shown list makes it when they grow.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dos/dos_time.h"
#include "dos/heap.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "search/order/list_order.h"
#include "search/walk/entry_arena.h"

namespace {

// A list as a search of a tree of 10,000 directories gives it: in the
// finder's order by name, the entries of a directory sharing its record.
struct BenchList {
  std::vector<std::string> texts;  // reserved: the names stay where they are
  std::vector<TEntryDir> dirs;
  std::unique_ptr<TFileCollection> list;
};

BenchList& MakeList() {
  static BenchList made;
  if (made.list)
    return made;
  dos::SetHeapLimit(16ll << 30);
  constexpr int kDirs = 10000;
  constexpr int kEntries = 1000000;
  std::mt19937 random(7);
  // C:\home\user\src\, 200 projects below it, 50 directories in each.
  made.texts.reserve(kDirs + 201);
  made.texts.push_back("C:\\home\\user\\src\\");
  made.dirs.resize(kDirs + 201);
  TEntryDir& root = made.dirs[0];
  root.Name = made.texts[0].c_str();
  root.NameSize = static_cast<std::uint32_t>(made.texts[0].size());
  for (int p = 0; p < 200; ++p) {
    made.texts.push_back("project" + std::to_string(p));
    TEntryDir& project = made.dirs[static_cast<size_t>(1 + p)];
    project.Parent = &root;
    project.Name = made.texts.back().c_str();
    project.NameSize = static_cast<std::uint32_t>(made.texts.back().size());
    project.Depth = 1;
    project.ChildIndex = static_cast<std::uint32_t>(p);
  }
  for (int d = 0; d < kDirs; ++d) {
    // Names of their own in their project, in no order.
    made.texts.push_back("dir" + std::to_string(random() % 100000) + "_" + std::to_string(d % 50));
    TEntryDir& dir = made.dirs[static_cast<size_t>(201 + d)];
    dir.Parent = &made.dirs[static_cast<size_t>(1 + d / 50)];
    dir.Name = made.texts.back().c_str();
    dir.NameSize = static_cast<std::uint32_t>(made.texts.back().size());
    dir.Depth = 2;
    dir.ChildIndex = static_cast<std::uint32_t>(d % 50);
  }
  made.list = std::make_unique<TFileCollection>(500, 100);
  TEntryArena arena;
  char name[32];
  for (int i = 0; i < kEntries; ++i) {
    int n = std::snprintf(name, sizeof name, "file%07d.txt", i / 3);
    dos::DateTime t{static_cast<std::uint16_t>(2000 + random() % 25),
                    static_cast<std::uint16_t>(1 + random() % 12),
                    static_cast<std::uint16_t>(1 + random() % 28),
                    static_cast<std::uint16_t>(random() % 24),
                    static_cast<std::uint16_t>(random() % 60),
                    static_cast<std::uint16_t>(2 * (random() % 30))};
    TFileEntry* entry = TFileEntry::Make(
        arena, std::string_view(name, static_cast<size_t>(n)), dos::PackTime(t),
        static_cast<std::int64_t>(random() % 10'000'000), &made.dirs[201 + random() % kDirs]);
    made.list->Append(entry);
  }
  made.list->AdoptArena(std::move(arena));
  return made;
}

void BM_Reorder(benchmark::State& state) {
  BenchList& made = MakeList();
  auto order = static_cast<TListOrder>(state.range(0));
  state.SetLabel(OrderText(order));
  for (auto _ : state) {
    TOrderedList view;
    view.Reorder(made.list.get(), order);
    benchmark::DoNotOptimize(view.At(0));
  }
  state.SetItemsProcessed(state.iterations() * made.list->Count());
}

void BM_ReorderLines(benchmark::State& state) {
  BenchList& made = MakeList();
  auto order = static_cast<TListOrder>(state.range(0));
  state.SetLabel(OrderText(order));
  // Every tenth entry: lines of as many directories as the whole list.
  std::vector<const TFileEntry*> lines;
  for (int i = 0; i < made.list->Count() && lines.size() < 50000; i += 10)
    lines.push_back(static_cast<const TFileEntry*>(made.list->At(i)));
  for (auto _ : state) {
    TOrderedList view;
    view.ReorderLines(lines, order);
    benchmark::DoNotOptimize(view.At(0));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

BENCHMARK(BM_ReorderLines)
    ->Arg(static_cast<int>(TListOrder::Newest))
    ->Arg(static_cast<int>(TListOrder::Largest))
    ->Arg(static_cast<int>(TListOrder::Directory))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_Reorder)
    ->Arg(static_cast<int>(TListOrder::Newest))
    ->Arg(static_cast<int>(TListOrder::Largest))
    ->Arg(static_cast<int>(TListOrder::Directory))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
