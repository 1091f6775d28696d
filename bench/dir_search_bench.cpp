// The directory search over a generated tree of 100,000 files, against
// `find -iname` on the same tree in the same run. The walk is the finder's
// own: the parallel walk, every match made into an entry, one sort.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/find_command.h"
#include "dos/current_dir.h"
#include "dos/drives.h"
#include "dos/heap.h"
#include "search/model/file_search.h"
#include "search/model/search_problems.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"

namespace {

const char* const kTree = "/tmp/quarvel-bench-tree";
constexpr int kFiles = 100'000;
const char* const kExts[] = {".txt", ".TXT", ".c",   ".h",  ".md",
                             ".log", ".dat", ".cpp", ".py", ".json"};

// 10 x 10 x 10 leaf directories of 100 files each; a fifth match *.txt.
void MakeTree() {
  std::string done = std::string(kTree) + "/.complete";
  if (access(done.c_str(), F_OK) == 0)
    return;
  std::string command = std::string("rm -rf ") + kTree;
  if (std::system(command.c_str()) != 0)
    std::perror("rm");
  mkdir(kTree, 0755);
  int root = open(kTree, O_RDONLY | O_DIRECTORY);
  int made = 0;
  for (int a = 0; a < 10; ++a) {
    std::string da = "dir" + std::to_string(a);
    mkdirat(root, da.c_str(), 0755);
    for (int b = 0; b < 10; ++b) {
      std::string db = da + "/Sub" + std::to_string(b);
      mkdirat(root, db.c_str(), 0755);
      for (int c = 0; c < 10; ++c) {
        std::string dc = db + "/leaf " + std::to_string(c);
        mkdirat(root, dc.c_str(), 0755);
        for (int f = 0; f < 100; ++f, ++made) {
          std::string name = dc + "/file" + std::to_string(made) + kExts[made % 10];
          close(openat(root, name.c_str(), O_WRONLY | O_CREAT, 0644));
        }
      }
    }
  }
  close(openat(root, ".complete", O_WRONLY | O_CREAT, 0644));
  close(root);
}

void BM_QuarvelSearch(benchmark::State& state) {
  dos::MountDrives({{'C', kTree}});
  int found = 0;
  for (auto _ : state) {
    TSearchResult result = RunFileSearch("C:\\*.txt");
    found = result.Count;
  }
  state.counters["found"] = found;
}

int RunFind() {
  return ::RunFind(kTree, "*.txt");
}

void BM_FindIname(benchmark::State& state) {
  for (auto _ : state)
    RunFind();
}

BENCHMARK(BM_QuarvelSearch)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FindIname)->Unit(benchmark::kMillisecond)->Iterations(10);

// Prints, after the runs, how the search compares with find.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void PrintRatio() const {
    auto search = times_.find("BM_QuarvelSearch/iterations:10");
    auto find = times_.find("BM_FindIname/iterations:10");
    if (search != times_.end() && find != times_.end() && find->second > 0)
      std::printf("search / find -iname: %.2f (%d files)\n", search->second / find->second, kFiles);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  MakeTree();
  RunFind();  // both start with the tree in the page cache
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
