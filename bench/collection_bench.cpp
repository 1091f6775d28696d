// The sorted file list at the size of a whole disk: 1,000,000 entries with
// names, directories and dates like those of a real tree, inserted in the
// order a walk would find them.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"

namespace {

// What the walk learns of a found file.
struct Record {
  std::uint32_t Time = 0;
  std::int64_t Size = 0;
  std::string Name;
};

// Fills `dirs` with 2,000 directories (400 projects of 5 modules) whatever `count` is; a record
// holds no directory, so the caller pairs the two by index.
std::vector<Record> Records(int count, std::vector<std::string>& dirs) {
  static const char* kStems[] = {"README",     "main",   "index", "config",    "test_util",
                                 "Makefile",   "report", "notes", "IMG_",      "setup",
                                 "CMakeLists", "module", "data",  "changelog", "LICENSE",
                                 "app",        "style",  "helper"};
  static const char* kExts[] = {".txt", ".cpp", ".h", ".md", ".json", ".jpg", ".html", ".py",
                                ".log", ".pdf", "",   ".c",  ".rs",   ".go",  ".xml",  ".png"};
  // The fixed seed makes every run build the same records, so figures of different runs can be
  // compared. Adding or moving a draw changes all the data after it.
  std::mt19937 random(42);
  dirs.clear();
  for (int project = 0; project < 400; ++project)
    for (int sub = 0; sub < 5; ++sub)
      dirs.push_back("C:\\home\\user\\src\\project" + std::to_string(project) + "\\module" +
                     std::to_string(sub) + "\\");
  std::vector<Record> records(count);
  for (Record& rec : records) {
    std::string name = kStems[random() % std::size(kStems)];
    if (random() % 3 != 0)  // many names repeat, many are numbered
      name += std::to_string(random() % 2000);
    name += kExts[random() % std::size(kExts)];
    rec.Name = std::move(name);
    rec.Size = random() % 1'000'000;
    // Days stop at 28 so that each date exists in any month, and seconds are even because DOS
    // packed time counts in steps of two. The braces also fix the order of the draws, left to
    // right.
    dos::DateTime dt{static_cast<std::uint16_t>(2000 + random() % 25),
                     static_cast<std::uint16_t>(1 + random() % 12),
                     static_cast<std::uint16_t>(1 + random() % 28),
                     static_cast<std::uint16_t>(random() % 24),
                     static_cast<std::uint16_t>(random() % 60),
                     static_cast<std::uint16_t>(2 * (random() % 30))};
    rec.Time = dos::PackTime(dt);
  }
  return records;
}

void BM_InsertEntries(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  dos::SetHeapLimit(16ll << 30);  // measure the need, not the default limit
  std::vector<std::string> dirs;
  std::vector<Record> records = Records(count, dirs);
  std::int64_t entryBytes = 0;
  for (auto _ : state) {
    // Taken after the records and directories are built, so the difference below leaves them out.
    std::int64_t before = dos::HeapHeld();
    auto* list = new TFileCollection(500, 100);
    // Entry i goes to directory i % 2000: neighbours lie in different directories, and 1,000,000
    // entries give each one 500.
    for (int i = 0; i < count; ++i)
      list->Insert(
          new TFileEntry(records[i].Name, records[i].Time, records[i].Size, dirs[i % dirs.size()]));
    benchmark::DoNotOptimize(list->At(count / 2));
    // Read while the list is still alive; each iteration overwrites it, so the counters show the
    // last one.
    entryBytes = dos::HeapHeld() - before;
    // Tearing the list down stays out of the measured time.
    state.PauseTiming();
    delete list;
    state.ResumeTiming();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["list_MiB"] = static_cast<double>(entryBytes) / (1 << 20);
  state.counters["bytes_per_entry"] = static_cast<double>(entryBytes) / count;
  // Linux gives ru_maxrss in KiB. It is the peak of the whole process, records and earlier runs
  // included, so it never falls from one run to the next.
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  // Compared with the default limit, not the 16 GiB set above.
  state.counters["fits_default_heap"] = entryBytes <= dos::DefaultHeapLimit() ? 1 : 0;
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_InsertEntries)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
