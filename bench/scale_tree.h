#pragma once

// What the search benchmarks share: the trees they search (made once and
// kept), the finder's screen without a terminal, and their figures.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dos/heap.h"
#include "finder/file_list_box.h"
#include "search/model/background_free.h"
#include "tv/app/application.h"
#include "tv/app/services.h"
#include "tv/core/job.h"
#include "tv/driver/headless_display.h"
#include "tv/driver/headless_input.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/scroll_bar.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

struct Tree {
  const char* name;
  std::string root;
  int dirs;        // directories of files (0: all in the root)
  int files;       // in all
  int matchEvery;  // one file in this many is a .TXT
};

// Where the scale benchmarks keep their trees between runs (made here when
// missing), and the 1M all-match tree that several of them search.
inline std::string ScaleTreesDir() {
  std::string base = "/tmp/quarvel-bench-scale";
  mkdir(base.c_str(), 0755);
  return base;
}
inline Tree OneMillionTree(const std::string& base) {
  return {"1m", base + "/1m", 10000, 1000000, 1};
}

// The 10M tree (search_targets_bench makes it): under /var/tmp, or where
// QUARVEL_BENCH_10M says.
inline Tree TenMillionTree() {
  const char* big = std::getenv("QUARVEL_BENCH_10M");
  return {"10m", big != nullptr && *big ? big : "/var/tmp/quarvel-bench-10m", 10000, 10000000, 1};
}

// Names as a source tree or a photo archive has them: a few stems, a
// number, an extension.
inline std::string FileName(int i, int inDir, bool match) {
  static const char* const kStems[] = {"report", "IMG_",   "notes", "data-", "Chapter ",
                                       "log",    "README", "index", "test_", "a"};
  static const char* const kOther[] = {".c", ".h", ".JPG", ".log", ".md", ".py", ".json"};
  std::string name = kStems[i % 10] + std::to_string(i / 10 % 5000) + "_" + std::to_string(inDir);
  return name + (match ? ".TXT" : kOther[i % 7]);
}

// Made once and kept (a marker says it is whole); its files are made by a
// few threads at once, the same names whatever their number.
inline void MakeTree(const Tree& tree) {
  std::string done = tree.root + "/.complete";
  if (access(done.c_str(), F_OK) == 0)
    return;
  std::fprintf(stderr, "making %s...\n", tree.root.c_str());
  std::string command = "rm -rf '" + tree.root + "'";
  if (std::system(command.c_str()) != 0)
    std::perror("rm");
  mkdir(tree.root.c_str(), 0755);
  int root = open(tree.root.c_str(), O_RDONLY | O_DIRECTORY);
  int perDir = tree.dirs > 0 ? tree.files / tree.dirs : tree.files;
  int dirs = std::max(tree.dirs, 1);
  auto dirOf = [&](int d) -> std::string {
    // 100 top directories, each with its share of subdirectories.
    if (tree.dirs == 0)
      return "";
    return "project" + std::to_string(d % 100) + "/module " + std::to_string(d / 100) + "/";
  };
  for (int d = 0; d < tree.dirs; ++d) {
    mkdirat(root, ("project" + std::to_string(d % 100)).c_str(), 0755);
    mkdirat(root, dirOf(d).c_str(), 0755);
  }
  std::atomic<int> next{0};
  auto fill = [&] {
    for (int d; (d = next.fetch_add(1)) < dirs;) {
      std::string dir = dirOf(d);
      for (int f = 0; f < perDir; ++f) {
        // Unique within a directory: the number runs on.
        int made = d * perDir + f;
        bool match = made % tree.matchEvery == 0;
        std::string name = dir + FileName(made, f, match);
        close(openat(root, name.c_str(), O_WRONLY | O_CREAT, 0644));
      }
    }
  };
  std::vector<std::thread> makers;
  for (int t = 0; t < 6; ++t)
    makers.emplace_back(fill);
  for (std::thread& maker : makers)
    maker.join();
  close(openat(root, ".complete", O_WRONLY | O_CREAT, 0644));
  close(root);
}

// The program's screen without a terminal, a finder dialog on it.
struct Finder {
  Finder() {
    tv::InstallDrivers(&display, &input);
    app = std::make_unique<tv::TApplication>();
    dialog = new tv::TDialog(tv::TRect(0, 0, 62, 15), "bench");
    auto* bar = new tv::TScrollBar(tv::TRect(59, 4, 60, 11));
    dialog->Insert(bar);
    list = new TFileListBox(tv::TRect(2, 4, 59, 11), 1, bar);
    dialog->Insert(list);
    tv::TProgram::DeskTop->Insert(dialog);
  }
  ~Finder() {
    app.reset();
    tv::InstallDrivers(nullptr, nullptr);
  }
  // Runs the list's search through the program's loop until it is over;
  // Esc stops it, as in the finder. An empty look waits as the terminal's
  // poll does while a job runs: until the job wakes the loop, or for as
  // long as the loop's wait then lasts.
  void Search(const std::string& mask) {
    // A long search polls the input far more often than a test's script
    // does: with a step (that does nothing) for each empty poll, the input
    // never takes it for a script that has run out.
    bool idle = !input.OnEmpty;
    if (idle)
      input.OnEmpty = [] {};
    list->SearchFiles(mask);
    while (list->Model().Running()) {
      tv::TEvent event;
      app->GetEvent(event);
      if (event.what == tv::evKeyDown && event.keyDown.keyCode == tv::kbEsc)
        list->Model().Stop();
      if (event.what == tv::evNothing)
        input.WaitAsPoll(tv::TJob::kServeMs);
    }
    if (idle)
      input.OnEmpty = nullptr;
  }
  // The last list goes, before a clock starts, and is gone (a large one
  // is freed beside the screen's thread): no clock or heap count of the
  // next search takes in its freeing.
  void Drop() {
    list->NewList(nullptr);
    list->Model().TakeList(nullptr);
    WaitForBackgroundFree();
  }
  tv::THeadlessDisplay display;
  tv::THeadlessInput input;
  std::unique_ptr<tv::TApplication> app;
  tv::TDialog* dialog = nullptr;
  TFileListBox* list = nullptr;
};

// A search of `mask` on the finder, Esc pressed once `after` seconds have
// passed: the milliseconds from the key to the stopped list on the screen,
// or -1 when the search was over first.
inline double EscAfter(Finder& finder, const std::string& mask, double after) {
  finder.Drop();
  Clock::time_point begun = Clock::now();
  Clock::time_point pressed{};
  finder.input.OnEmpty = [&] {
    if (pressed == Clock::time_point{} && Seconds(begun, Clock::now()) >= after) {
      pressed = Clock::now();
      finder.input.PushKey(tv::kbEsc);
    }
  };
  finder.Search(mask);
  Clock::time_point shown = Clock::now();
  finder.input.OnEmpty = nullptr;
  return pressed == Clock::time_point{} ? -1 : 1000 * Seconds(pressed, shown);
}

// Samples the heap held while `run` runs; gives the highest value seen.
inline std::int64_t PeakHeld(const std::function<void()>& run) {
  std::atomic<bool> done{false};
  std::atomic<std::int64_t> peak{dos::HeapHeld()};
  std::thread sampler([&] {
    while (!done) {
      std::int64_t now = dos::HeapHeld();
      if (now > peak)
        peak = now;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  run();
  done = true;
  sampler.join();
  return std::max(peak.load(), dos::HeapHeld());
}

struct Stats {
  double best, median;
};
inline Stats Of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2]};
}

}  // namespace bench
