// The finder's whole search as the user waits for it: the walk, an entry
// for every match, the sorted list, and the list drawn on the screen (the
// headless one) - against `find DIR -iname PATTERN` on the same tree in the
// same run, with the cache warm.
//
//   tree100k: 100,000 files in 5,000 directories; a tenth match *.txt.
//   tree1m:   1,000,000 files in 10,000 directories, all of them matching.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "bench/find_command.h"
#include "dos/drives.h"
#include "finder/count_view.h"
#include "finder/file_list_box.h"
#include "tv/app/application.h"
#include "tv/app/services.h"
#include "tv/driver/headless_display.h"
#include "tv/driver/headless_input.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/scroll_bar.h"

namespace {

// The shape of a tree: topDirs x subDirs x files gives its size, as in 50 x 100 x 20 = 100,000.
// The pattern serves both sides, given to find as it stands and to the finder behind "C:\".
struct Tree {
  const char* root;
  int topDirs;
  int subDirs;  // under each top directory
  int files;    // in each subdirectory
  const char* pattern;
};

const Tree kTree100k{"/tmp/quarvel-bench-100k", 50, 100, 20, "*.txt"};
const Tree kTree1m{"/tmp/quarvel-bench-1m", 100, 100, 100, "*.dat"};

// Picked by the file's running number modulo 10, so exactly one file in ten is a .txt.
const char* const kExts100k[] = {".txt", ".c",   ".h",  ".md",   ".log",
                                 ".dat", ".cpp", ".py", ".json", ".html"};

// Builds the tree only when its marker is missing. A build that was cut short leaves no marker, so
// the next run removes the remains and starts again.
void MakeTree(const Tree& tree) {
  std::string done = std::string(tree.root) + "/.complete";
  if (access(done.c_str(), F_OK) == 0)
    return;
  std::string command = std::string("rm -rf ") + tree.root;
  if (std::system(command.c_str()) != 0)
    std::perror("rm");
  mkdir(tree.root, 0755);
  int root = open(tree.root, O_RDONLY | O_DIRECTORY);
  int made = 0;
  // The pattern also decides the contents: with "*.dat" every file gets that extension, with
  // another pattern the extensions are mixed.
  bool all = std::string(tree.pattern) == "*.dat";
  for (int a = 0; a < tree.topDirs; ++a) {
    std::string da = "project" + std::to_string(a);
    mkdirat(root, da.c_str(), 0755);
    for (int b = 0; b < tree.subDirs; ++b) {
      std::string db = da + "/module " + std::to_string(b);
      mkdirat(root, db.c_str(), 0755);
      // `made` runs on across all directories, which makes each name unique in the tree. File 1234
      // of the mixed tree is file_257_1234.log: 1234 % 977 is 257, and 1234 % 10 picks the fifth
      // extension.
      for (int f = 0; f < tree.files; ++f, ++made) {
        std::string name = db + "/file_" + std::to_string(made % 977) + "_" + std::to_string(made) +
                           (all ? ".dat" : kExts100k[made % 10]);
        close(openat(root, name.c_str(), O_WRONLY | O_CREAT, 0644));
      }
    }
  }
  // Must stay the last file made, since its presence means the tree is whole. Its name matches
  // neither pattern, so it doesn't change the count found.
  close(openat(root, ".complete", O_WRONLY | O_CREAT, 0644));
  close(root);
}

// The program's screen without a terminal.
struct Screen {
  // Must be declared before the application, as in Search: locals are destroyed in reverse order,
  // so the drivers outlast the application that uses them.
  Screen() { tv::InstallDrivers(&display, &input); }
  ~Screen() { tv::InstallDrivers(nullptr, nullptr); }
  tv::THeadlessDisplay display;
  tv::THeadlessInput input;
};

// Times the finder's search of one tree. The tree, the screen and the dialog are set up outside
// the timed loop, and one list box serves all iterations.
void Search(benchmark::State& state, const Tree& tree) {
  MakeTree(tree);
  Screen screen;
  tv::TApplication app;
  dos::MountDrives({{'C', tree.root}});
  auto* dialog = new tv::TDialog(tv::TRect(0, 0, 62, 15), "bench");
  auto* bar = new tv::TScrollBar(tv::TRect(59, 4, 60, 11));
  dialog->Insert(bar);
  auto* list = new TFileListBox(tv::TRect(2, 4, 59, 11), 1, bar);
  dialog->Insert(list);
  tv::TProgram::DeskTop->Insert(dialog);
  for (auto _ : state) {
    // Through the program's loop until the search is over.
    list->SearchFiles(std::string("C:\\") + tree.pattern);
    while (list->Model().Running()) {
      tv::TEvent event;
      app.GetEvent(event);
      // Sleeps only when the poll brought no event, so waiting doesn't spin the thread. The last
      // sleep can add about a millisecond to the measured time.
      if (event.what == tv::evNothing)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  state.counters["found"] = list->Range;
  dos::MountDrives({});
}

// The `::` is needed: this overload hides the global RunFind, and the call with two arguments
// wouldn't compile without it.
int RunFind(const Tree& tree) {
  return ::RunFind(tree.root, tree.pattern);
}

void Find(benchmark::State& state, const Tree& tree) {
  MakeTree(tree);
  RunFind(tree);  // the cache warm for both
  for (auto _ : state)
    RunFind(tree);
}

void BM_Search100k(benchmark::State& s) {
  Search(s, kTree100k);
}
void BM_Find100k(benchmark::State& s) {
  Find(s, kTree100k);
}
void BM_Search1m(benchmark::State& s) {
  Search(s, kTree1m);
}
void BM_Find1m(benchmark::State& s) {
  Find(s, kTree1m);
}

// Benchmarks run in the order registered, so each find, with its warm-up run, comes before the
// search of the same tree, which does no warming itself. Real time is used because find works in a
// child process, whose processor time isn't charged to this thread.
BENCHMARK(BM_Find100k)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_Search100k)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_Find1m)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Search1m)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Prints the usual report and keeps each time under the name up to the first slash, so
// "BM_Find1m/iterations:3/real_time" is stored as "BM_Find1m".
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      std::string name = run.benchmark_name();
      times_[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
    }
  }
  // A benchmark left out by a filter reads as 0 from the map, and its pair is then skipped. With
  // 300 ms for the search and 200 ms for find it prints 1.50; below 1 the search is the faster.
  void PrintRatios() {
    for (const char* size : {"100k", "1m"}) {
      double search = times_[std::string("BM_Search") + size];
      double find = times_[std::string("BM_Find") + size];
      if (search > 0 && find > 0)
        std::printf("search / find -iname, tree %s: %.2f\n", size, search / find);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
