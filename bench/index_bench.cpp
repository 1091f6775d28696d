// The index checked against the disk, at scale, each figure against its
// yardstick in the same run (one run of each in turn, warm cache, best and
// median of five), as the user waits for the list on the (headless)
// screen. The trees:
//   1m    1,000,000 files in 10,000 directories, one in a hundred a .TXT
//         (made once under /tmp and kept), searched for *.TXT;
//   10m   the 10,000,000 files of search_targets_bench (10,000 directories
//         of 1,000, every one a .TXT, under /var/tmp or QUARVEL_BENCH_10M),
//         never made or changed here, searched for *0_*0.TXT: the names
//         whose number and rank in their directory both end in 0, which is
//         one in a hundred (a directory's 0th, 100th, ... 900th file).
// The index and plocate's database go to QUARVEL_BENCH_CACHE (by default
// /tmp/quarvel-bench-index-cache), removed at the end when asked (--clean).
//
//   build   quarvel's index of the tree against plocate's updatedb of it:
//           at most 1.0 times its time; the file at most 8 bytes an entry
//           larger than plocate's database;
//   mask    the 1% mask, the whole list checked against the disk: at most
//           0.5 times plocate's time for it and 0.2 times the walk; its
//           first lines on the screen within 30 ms;
//   list    the same made in memory (no screen) against the walk's;
//   all     *.* (every file): at most 0.7 times the walk;
//   cold    (only when asked) the 1% mask's first lines with the index's
//           file dropped from the page cache first: within 100 ms. The
//           tree's directories and inodes stay cached: dropping them takes
//           root, which the benchmark does not have.
//
// Each figure line ends with the target and "met" or "NOT met".
// Usage: index_bench [1m|10m] [build|mask|list|all|cold]... [--clean]
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/scale_tree.h"
#include "dos/drives.h"
#include "search/index/index_place.h"
#include "search/model/file_search.h"
#include "search/model/index_refresh.h"

extern char** environ;

namespace {

using namespace bench;

const char* Verdict(double value, double target) {
  return value <= target ? "met" : "NOT met";
}

// Runs a command with its output thrown away; its exit status.
int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (rc != 0)
    return -1;
  waitpid(pid, &status, 0);
  return WEXITSTATUS(status);
}

// What a shell command prints, its last line end left out.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
      out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

std::uint64_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

struct Pair {
  Stats ours{}, theirs{};
};

// `ours` and `theirs` in turn, five times, after one of each to warm up.
Pair Alternate(const std::function<void()>& ours, const std::function<void()>& theirs) {
  ours();
  theirs();
  std::vector<double> a, b;
  for (int round = 0; round < 5; ++round) {
    auto t0 = Clock::now();
    theirs();
    auto t1 = Clock::now();
    ours();
    auto t2 = Clock::now();
    b.push_back(Seconds(t0, t1));
    a.push_back(Seconds(t1, t2));
  }
  return {Of(a), Of(b)};
}

void Print(const char* what, const char* ours, const char* theirs, const Pair& p, double target) {
  double best = p.ours.best / p.theirs.best, median = p.ours.median / p.theirs.median;
  std::printf(
      "%-5s %s best %.3f s median %.3f s; %s best %.3f s median %.3f s; "
      "ratio best %.2f median %.2f (target %.2f: %s)\n",
      what, ours, p.ours.best, p.ours.median, theirs, p.theirs.best, p.theirs.median, best, median,
      target, Verdict(median, target));
}

// The search of `mask` on the finder's screen; `noIndex` walks the disk.
// The seconds until the first line is on the screen go to `first`; the
// seconds until the whole list is are given back.
double SearchOnScreen(Finder& finder, const std::string& mask, bool noIndex, double* first) {
  finder.Drop();
  TSearchOptions options;
  options.NoIndex = noIndex;
  finder.list->Model().SetSearchOptions(options);
  Clock::time_point begun = Clock::now();
  Clock::time_point shown{};
  finder.input.OnEmpty = [&] {
    if (shown == Clock::time_point{} && finder.list->Range > 0)
      shown = Clock::now();
  };
  // The finder's loop (Finder::Search's), but the clock stops on the turn
  // the search ends, not after the idle wait that follows it.
  Clock::time_point done{};
  finder.list->SearchFiles(mask);
  while (finder.list->Model().Running()) {
    tv::TEvent event;
    finder.app->GetEvent(event);
    if (!finder.list->Model().Running())
      break;
    // As the terminal's poll waits: until a job wakes the loop.
    if (event.what == tv::evNothing)
      finder.input.WaitAsPoll(tv::TJob::kServeMs);
  }
  done = Clock::now();
  finder.input.OnEmpty = nullptr;
  if (first != nullptr)
    *first = Seconds(begun, shown == Clock::time_point{} ? done : shown);
  return Seconds(begun, done);
}

struct Parts {
  bool build = true, mask = true, list = true, all = true, cold = false;
};

// Drops the pages of `file` from the page cache (clean pages go: no root
// is needed for a file of one's own); the share of them still cached.
double Evict(const std::string& file) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  struct stat st {};
  double resident = 0;
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    size_t size = static_cast<size_t>(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
      size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
      std::vector<unsigned char> in((size + page - 1) / page);
      if (mincore(map, size, in.data()) == 0) {
        size_t n = 0;
        for (unsigned char c : in)
          n += c & 1;
        resident = static_cast<double>(n) / static_cast<double>(in.size());
      }
      munmap(map, size);
    }
  }
  close(fd);
  return resident;
}

void Measure(const Tree& tree, const char* pattern, const Parts& parts, bool clean) {
  const char* given = std::getenv("QUARVEL_BENCH_CACHE");
  std::string cache = given != nullptr && *given ? given : "/tmp/quarvel-bench-index-cache";
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  std::string folder = IndexFolder();
  std::string db = cache + "/plocate.db";
  mkdir(cache.c_str(), 0700);
  std::printf("load: %s\n", Output("cat /proc/loadavg").c_str());

  // Building: ours against updatedb, over the same tree.
  TIndexRefreshed done;
  if (parts.build || FileSize(IndexFileFor(folder, tree.root)) == 0 || FileSize(db) == 0) {
    Pair build = Alternate(
        [&] {
          done = {};
          if (!RefreshIndex(folder, tree.root, done))
            std::fprintf(stderr, "index: %s\n", done.Error.c_str());
        },
        [&] {
          Run({"updatedb", "-l", "0", "-U", tree.root, "-o", db});
        });
    Print("build", "index", "updatedb", build, 1.0);
    std::uint64_t ours = FileSize(IndexFileFor(folder, tree.root)), theirs = FileSize(db);
    double entries = static_cast<double>(done.Entries);
    std::printf(
        "size  index %llu bytes (%.2f an entry), plocate %llu bytes (%.2f an entry); "
        "%.2f bytes an entry more (target 8: %s); %llu directories, %llu names\n",
        static_cast<unsigned long long>(ours), static_cast<double>(ours) / entries,
        static_cast<unsigned long long>(theirs), static_cast<double>(theirs) / entries,
        (static_cast<double>(ours) - static_cast<double>(theirs)) / entries,
        Verdict((static_cast<double>(ours) - static_cast<double>(theirs)) / entries, 8),
        static_cast<unsigned long long>(done.Dirs), static_cast<unsigned long long>(done.Entries));
  }

  // The tree was made before the index, long enough ago that its
  // directories' times are trusted: nothing is read afresh.
  Finder finder;
  std::string mask = "C:" + tree.root + "/" + pattern;
  for (char& c : mask)
    if (c == '/')
      c = '\\';
  std::string all = mask.substr(0, mask.rfind('\\') + 1) + "*.*";
  if (parts.mask) {
    std::vector<double> firsts;
    Pair viaPlocate = Alternate(
        [&] {
          double first = 0;
          SearchOnScreen(finder, mask, false, &first);
          firsts.push_back(first);
        },
        [&] {
          Run({"plocate", "-d", db, pattern});
        });
    std::printf("mask  %s: %d found (plocate: %s)\n", pattern, finder.list->Range,
                Output("plocate -c -d '" + db + "' '" + pattern + "'").c_str());
    Print("mask", "index", "plocate", viaPlocate, 0.5);
    std::vector<double> walkFirsts;
    Pair viaWalk = Alternate([&] { SearchOnScreen(finder, mask, false, nullptr); },
                             [&] {
                               double first = 0;
                               SearchOnScreen(finder, mask, true, &first);
                               walkFirsts.push_back(first);
                             });
    Print("mask", "index", "walk", viaWalk, 0.2);
    Stats first = Of(firsts), walkFirst = Of(walkFirsts);
    std::printf(
        "first lines on the screen: index best %.1f ms median %.1f ms (target 30: %s); "
        "walk best %.1f ms median %.1f ms\n",
        1000 * first.best, 1000 * first.median, Verdict(1000 * first.median, 30),
        1000 * walkFirst.best, 1000 * walkFirst.median);
  }
  if (parts.cold) {
    // The index's file out of the page cache before each search; the
    // tree's directories and inodes stay cached (dropping those needs
    // root), so this is the cost of reading the index from the disk.
    std::string file = IndexFileFor(folder, tree.root);
    std::vector<double> firsts, wholes, warmFirsts;
    double resident = 0;
    for (int round = 0; round < 5; ++round) {
      double first = 0;
      SearchOnScreen(finder, mask, false, &first);
      warmFirsts.push_back(first);
      resident = std::max(resident, Evict(file));
      wholes.push_back(SearchOnScreen(finder, mask, false, &first));
      firsts.push_back(first);
    }
    Stats cold = Of(firsts), whole = Of(wholes), warm = Of(warmFirsts);
    std::printf(
        "cold  the index's %llu bytes dropped from the page cache (at most %.1f%% of its pages "
        "left): first lines best %.1f ms median %.1f ms (target 100: %s), whole list best %.1f "
        "ms median %.1f ms; warm first lines best %.1f ms median %.1f ms\n",
        static_cast<unsigned long long>(FileSize(file)), 100 * resident, 1000 * cold.best,
        1000 * cold.median, Verdict(1000 * cold.median, 100), 1000 * whole.best,
        1000 * whole.median, 1000 * warm.best, 1000 * warm.median);
  }
  if (parts.list) {
    // The same without the screen: the list made in memory, as --list has it.
    TSearchOptions walkOnly;
    walkOnly.NoIndex = true;
    Pair inMemory =
        Alternate([&] { RunFileSearch(mask); }, [&] { RunFileSearch(mask, {}, {}, walkOnly); });
    Print("list", "index", "walk", inMemory, 0.2);
  }
  if (parts.all) {
    Pair allWalk = Alternate([&] { SearchOnScreen(finder, all, false, nullptr); },
                             [&] { SearchOnScreen(finder, all, true, nullptr); });
    std::printf("all   %d found\n", finder.list->Range);
    Print("all", "index", "walk", allWalk, 0.7);
  }
  finder.Drop();
  if (clean) {
    unlink(IndexFileFor(folder, tree.root).c_str());
    unlink(db.c_str());
    rmdir(folder.c_str());
    rmdir(cache.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string which = "1m";
  Parts parts;
  bool some = false, clean = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "1m" || arg == "10m") {
      which = arg;
      continue;
    }
    if (arg == "--clean") {
      clean = true;
      continue;
    }
    if (!some)
      parts = {false, false, false, false, false};
    some = true;
    parts.build = parts.build || arg == "build";
    parts.mask = parts.mask || arg == "mask";
    parts.list = parts.list || arg == "list";
    parts.all = parts.all || arg == "all";
    parts.cold = parts.cold || arg == "cold";
  }
  if (which == "10m") {
    Tree ten = TenMillionTree();
    // Another's tree, shared: searched, never made or changed here.
    if (access((ten.root + "/.complete").c_str(), F_OK) != 0) {
      std::fprintf(stderr, "10m: %s is not there whole\n", ten.root.c_str());
      return 1;
    }
    Measure(ten, "*0_*0.TXT", parts, clean);
  } else {
    Tree one{"1m-1pct", ScaleTreesDir() + "/1m-1pct", 10000, 1000000, 100};
    MakeTree(one);
    Measure(one, "*.TXT", parts, clean);
  }
  return 0;
}
