// Other orders of a list of 1,000,000 entries (newest first, largest
// first, by directory then name): one change of order, from the finder's
// own. Target: at most 300 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dos/dos_time.h"
#include "dos/heap.h"
#include "search/entry_arena.h"
#include "search/file_collection.h"
#include "search/file_entry.h"
#include "search/list_order.h"

namespace {

// A list as a search of a tree of 10,000 directories gives it: in the
// finder's order by name, the entries of a directory sharing its record.
struct BenchList {
  std::vector<std::string> texts;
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
  made.texts.reserve(kDirs);
  made.dirs.resize(kDirs);
  for (int d = 0; d < kDirs; ++d) {
    made.texts.push_back("C:\\home\\user\\src\\project" + std::to_string(d / 50) + "\\dir" +
                         std::to_string(random() % 100000) + "\\");
    TEntryDir& dir = made.dirs[static_cast<size_t>(d)];
    dir.Text = made.texts.back().c_str();
    dir.TextSize = static_cast<std::uint32_t>(made.texts.back().size());
    dir.Depth = 2;
    dir.ChildIndex = static_cast<std::uint32_t>(d);
  }
  made.list = std::make_unique<TFileCollection>(500, 100);
  TEntryArena arena;
  char name[32];
  for (int i = 0; i < kEntries; ++i) {
    int n = std::snprintf(name, sizeof name, "file%07d.txt", i / 3);
    auto* block = static_cast<char*>(arena.Allocate(sizeof(TFileEntry) + n, alignof(TFileEntry)));
    std::memcpy(block + sizeof(TFileEntry), name, static_cast<size_t>(n));
    dos::DateTime t{static_cast<std::uint16_t>(2000 + random() % 25),
                    static_cast<std::uint16_t>(1 + random() % 12),
                    static_cast<std::uint16_t>(1 + random() % 28),
                    static_cast<std::uint16_t>(random() % 24),
                    static_cast<std::uint16_t>(random() % 60),
                    static_cast<std::uint16_t>(2 * (random() % 30))};
    auto* entry = new (block) TFileEntry(
        std::string_view(block + sizeof(TFileEntry), static_cast<size_t>(n)), dos::PackTime(t),
        static_cast<std::int64_t>(random() % 10'000'000), &made.dirs[random() % kDirs]);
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
