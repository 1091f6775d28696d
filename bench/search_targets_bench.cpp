// The search's targets at scale, each against `find` in the same run (one
// run of each in turn, warm cache, best and median of five, a fresh list
// every run), as the user waits for the list on the (headless) screen:
//
//   1m      1,000,000 files in 10,000 directories, all matching *.TXT:
//           at most 0.35 times `find DIR -iname '*.TXT'`; at most 56 bytes
//           of heap per entry at the peak of the search and 40 kept.
//   core    the same on one core (this thread and `find` pinned to one
//           processor, as taskset does): at most 3.0 times `find`.
//   10m     10,000,000 files in 10,000 directories, *.*: at most 0.4 times
//           `find DIR -iname '*.*'`. Made once under /var/tmp (or
//           QUARVEL_BENCH_10M) and kept; it needs about 10 million free
//           inodes, which is checked first.
//   stop    Esc at points all through the 10m search: at most 100 ms from
//           the key to the stopped list on the screen; and the longest gap
//           between two idle steps of the loop (where the clock ticks)
//           during a whole search: at most 1.1 s.
//   print   printing the 1m list to a file: at most 1.3 times `find`
//           writing the same number of lines to a file.
//
// Each figure line ends with the target and "met" or "NOT met". 1m and core
// first say how many directory entries the kernel holds cached: after the
// 10m tree has been searched there are some eleven million, and each stat
// then finds its name more slowly (the 1m ratio goes from about 0.30 to
// 0.37 here). For figures of the 1m tree's own cache, drop the others first
// (as root, `echo 2 > /proc/sys/vm/drop_caches`) and run 1m or core alone.
// Not a Google Benchmark: the alternation with `find` is the point.
// Usage: search_targets_bench [1m|core|10m|stop|print|all|make]
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/find_command.h"
#include "bench/scale_tree.h"
#include "dos/drives.h"
#include "dos/heap.h"
#include "dos/printer.h"
#include "finder/file_list_box.h"
#include "finder/print_file_list.h"
#include "search/order/file_collection.h"

namespace {

using namespace bench;

const char* Verdict(double value, double target) {
  return value <= target ? "met" : "NOT met";
}

// Pins the calling thread, and so the search's workers it starts and the
// `find` it spawns, to one processor while it lives.
class OneCore {
 public:
  OneCore() {
    sched_getaffinity(0, sizeof saved_, &saved_);
    int last = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &saved_))
        last = cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last, &one);
    sched_setaffinity(0, sizeof one, &one);
    cpu_ = last;
  }
  ~OneCore() { sched_setaffinity(0, sizeof saved_, &saved_); }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;
  int Cpu() const { return cpu_; }

 private:
  cpu_set_t saved_{};
  int cpu_ = -1;
};

struct Comparison {
  Stats ours{}, find{};
  int found = 0;
};

// The search of `mask` against `find -iname pattern`, in turn, five times.
Comparison Compare(Finder& finder, const Tree& tree, const std::string& mask, const char* pattern) {
  RunFind(tree.root.c_str(), pattern);  // the cache warm for both
  finder.Search(mask);
  std::vector<double> ours, theirs;
  Comparison c;
  for (int round = 0; round < 5; ++round) {
    auto a = Clock::now();
    RunFind(tree.root.c_str(), pattern);
    auto b = Clock::now();
    theirs.push_back(Seconds(a, b));
    finder.Drop();
    a = Clock::now();
    finder.Search(mask);
    b = Clock::now();
    ours.push_back(Seconds(a, b));
    c.found = finder.list->Range;
  }
  c.ours = Of(ours);
  c.find = Of(theirs);
  return c;
}

void PrintComparison(const char* what, const Comparison& c, double target) {
  double best = c.ours.best / c.find.best, median = c.ours.median / c.find.median;
  std::printf(
      "%-5s found %d: search best %.3f s median %.3f s; find best %.3f s median %.3f s; "
      "ratio best %.2f median %.2f (target %.2f: %s)\n",
      what, c.found, c.ours.best, c.ours.median, c.find.best, c.find.median, best, median, target,
      Verdict(median, target));
}

void OneMillion(const Tree& tree) {
  MakeTree(tree);
  Finder finder;
  dos::MountDrives({{'C', tree.root}});
  PrintComparison("1m", Compare(finder, tree, "C:\\*.TXT", "*.TXT"), 0.35);
  finder.Drop();
  std::int64_t before = dos::HeapHeld();
  std::int64_t peak = PeakHeld([&] { finder.Search("C:\\*.TXT"); });
  std::int64_t kept = dos::HeapHeld() - before;
  int found = finder.list->Range;
  if (found > 0) {
    double atPeak = static_cast<double>(peak - before) / found;
    double keptEach = static_cast<double>(kept) / found;
    std::printf(
        "1m    heap per entry at the peak %.1f B (target 56: %s), kept %.1f B (target 40: %s)\n",
        atPeak, Verdict(atPeak, 56), keptEach, Verdict(keptEach, 40));
  }
  dos::MountDrives({});
}

void OneCoreMillion(const Tree& tree) {
  MakeTree(tree);
  Finder finder;
  dos::MountDrives({{'C', tree.root}});
  OneCore pinned;
  std::printf("core  on processor %d alone\n", pinned.Cpu());
  PrintComparison("core", Compare(finder, tree, "C:\\*.TXT", "*.TXT"), 3.0);
  dos::MountDrives({});
}

// Free inodes on the file system of `path` (of its parent when it is not
// there yet); -1 when unknown.
long long FreeInodes(const std::string& path) {
  struct statvfs fs {};
  std::string at = path;
  while (statvfs(at.c_str(), &fs) != 0) {
    size_t slash = at.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
      return statvfs("/", &fs) == 0 ? static_cast<long long>(fs.f_favail) : -1;
    at.resize(slash);
  }
  return static_cast<long long>(fs.f_favail);
}

// The 10m tree, made if it is not there and there is room; false (and why,
// said) when it cannot be.
bool TenMillionTree(const Tree& tree) {
  if (access((tree.root + "/.complete").c_str(), F_OK) == 0)
    return true;
  long long needed = tree.files + 2ll * tree.dirs + 100000;
  long long free = FreeInodes(tree.root);
  if (free >= 0 && free < needed) {
    std::printf(
        "10m   SKIPPED: the tree needs about %lld free inodes on the file system of %s, "
        "which has %lld (set QUARVEL_BENCH_10M to a directory elsewhere)\n",
        needed, tree.root.c_str(), free);
    return false;
  }
  MakeTree(tree);
  return true;
}

void TenMillion(const Tree& tree) {
  if (!TenMillionTree(tree))
    return;
  Finder finder;
  dos::MountDrives({{'C', tree.root}});
  PrintComparison("10m", Compare(finder, tree, "C:\\*.*", "*.*"), 0.4);
  dos::MountDrives({});
}

void StopAndClock(const Tree& tree) {
  if (!TenMillionTree(tree))
    return;
  Finder finder;
  dos::MountDrives({{'C', tree.root}});
  const std::string mask = "C:\\*.*";
  finder.Search(mask);  // warm
  // Whole searches, the gaps between the loop's idle steps measured; the
  // moments of Esc below are parts of the shortest, so that even the last
  // of them mostly fall within the search they stop.
  double longest = 0, whole = 0;
  int idles = 0;
  for (int round = 0; round < 3; ++round) {
    finder.Drop();
    Clock::time_point last = Clock::now();
    int steps = 0;
    finder.input.OnEmpty = [&] {
      Clock::time_point now = Clock::now();
      longest = std::max(longest, Seconds(last, now));
      last = now;
      ++steps;
    };
    auto start = Clock::now();
    finder.Search(mask);
    auto end = Clock::now();
    longest = std::max(longest, Seconds(last, end));
    finder.input.OnEmpty = nullptr;
    if (round == 0 || Seconds(start, end) < whole) {
      whole = Seconds(start, end);
      idles = steps;
    }
  }
  std::printf(
      "stop  the whole search %.3f s (the shortest of 3), %d idle steps; the longest gap "
      "between two %.3f s (target 1.1: %s)\n",
      whole, idles, longest, Verdict(longest, 1.1));

  // A new search while the whole list is on the screen: the old list goes
  // as it starts, and its first frame should not wait for that.
  int shown = finder.list->Range;
  Clock::time_point first{};
  finder.input.OnEmpty = [&] {
    if (first == Clock::time_point{}) {
      first = Clock::now();
      finder.input.PushKey(tv::kbEsc);
    }
  };
  auto start = Clock::now();
  finder.Search(mask);
  finder.input.OnEmpty = nullptr;
  std::printf("stop  a new search over the list of %d: its first idle step after %.1f ms\n", shown,
              1000 * Seconds(start, first));

  double worst = 0;
  for (double at : {0.02, 0.1, 0.25, 0.4, 0.55, 0.7, 0.8, 0.9, 0.95, 0.99}) {
    double ms = EscAfter(finder, mask, at * whole);
    if (ms < 0) {
      std::printf("stop  Esc at %3.0f%%: the search was over first (%d found)\n", at * 100,
                  finder.list->Range);
      continue;
    }
    worst = std::max(worst, ms);
    std::printf("stop  Esc at %3.0f%%: stopped list on the screen after %.1f ms (%d found)\n",
                at * 100, ms, finder.list->Range);
  }
  std::printf("stop  the longest Esc to the stopped list %.1f ms (target 100: %s)\n", worst,
              Verdict(worst, 100));
  dos::MountDrives({});
}

void Printing(const Tree& tree) {
  MakeTree(tree);
  Finder finder;
  dos::MountDrives({{'C', tree.root}});
  finder.Search("C:\\*.TXT");
  const int lines = finder.list->Range;
  std::string out = "/tmp/quarvel-bench-print-" + std::to_string(getpid());
  std::string theirsOut = out + "-find";
  // The question is answered Yes at once.
  finder.input.OnEmpty = [&] { finder.input.PushKey(tv::kbEnter); };
  std::vector<double> ours, theirs;
  RunFind(tree.root.c_str(), "*.TXT", theirsOut.c_str());
  for (int round = 0; round < 5; ++round) {
    auto a = Clock::now();
    RunFind(tree.root.c_str(), "*.TXT", theirsOut.c_str());
    auto b = Clock::now();
    theirs.push_back(Seconds(a, b));
    std::remove(out.c_str());
    dos::Printer printer("LPT1", dos::PrinterDestination{false, out, {}});
    printer.Open();
    a = Clock::now();
    PrintFileList(finder.list->Model().List(), printer);
    b = Clock::now();
    ours.push_back(Seconds(a, b));
  }
  finder.input.OnEmpty = nullptr;
  struct stat st {};
  stat(out.c_str(), &st);
  Stats o = Of(ours), t = Of(theirs);
  double median = o.median / t.median;
  std::printf(
      "print %d lines, %lld bytes: print best %.3f s median %.3f s; find to a file best "
      "%.3f s median %.3f s; ratio best %.2f median %.2f (target 1.30: %s)\n",
      lines, static_cast<long long>(st.st_size), o.best, o.median, t.best, t.median,
      o.best / t.best, median, Verdict(median, 1.3));
  std::remove(out.c_str());
  std::remove(theirsOut.c_str());
  dos::MountDrives({});
}

// How many directory entries the kernel keeps cached: every stat looks its
// name up among them, so a cache that also holds another big tree (the
// 10m one, say) makes each lookup slower, where `find -iname` does none.
void PrintCachedEntries(const char* what) {
  long long entries = -1;
  if (std::FILE* f = std::fopen("/proc/sys/fs/dentry-state", "r")) {
    if (std::fscanf(f, "%lld", &entries) != 1)
      entries = -1;
    std::fclose(f);
  }
  std::printf("%-5s directory entries in the kernel's cache before: %lld\n", what, entries);
}

}  // namespace

int main(int argc, char** argv) {
  std::string base = ScaleTreesDir();
  const Tree k1m = OneMillionTree(base);
  const Tree k10m = TenMillionTree();
  std::string which = argc > 1 ? argv[1] : "all";
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (which == "make") {  // the trees only, made ahead of a run
    MakeTree(k1m);
    TenMillionTree(k10m);
    return 0;
  }
  std::printf("heap limit %lld MiB\n", static_cast<long long>(dos::HeapLimit() >> 20));
  if (which == "1m" || which == "all") {
    PrintCachedEntries("1m");
    OneMillion(k1m);
  }
  if (which == "core" || which == "all") {
    PrintCachedEntries("core");
    OneCoreMillion(k1m);
  }
  if (which == "print" || which == "all")
    Printing(k1m);
  if (which == "10m" || which == "all")
    TenMillion(k10m);
  if (which == "stop" || which == "all")
    StopAndClock(k10m);
  return 0;
}
