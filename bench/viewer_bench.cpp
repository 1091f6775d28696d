// The viewer on a 2 GB file: opening it with its first page shown, and
// going to its end with the last page shown. The file is sparse, so its
// size costs no disk: a binary one (a hex dump), a text one with lines at
// both ends, and one whose text never ends a line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "dialogs/file_pager.h"

namespace {

constexpr std::int64_t kSize = 2ll << 30;
constexpr int kPageRows = 23;

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "line " + std::to_string(i) + " of a text file\n";
  return text;
}

// A sparse file of kSize bytes with `head` and `tail` written at its ends.
std::string SparseFile(const char* name, const std::string& head, const std::string& tail) {
  std::string path = std::string("/tmp/quarvel-viewer-bench-") + name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ftruncate(fd, kSize) != 0 ||
      pwrite(fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
      pwrite(fd, tail.data(), tail.size(), kSize - static_cast<off_t>(tail.size())) !=
          static_cast<ssize_t>(tail.size()))
    std::abort();
  close(fd);
  return path;
}

const std::string& FileOf(int kind) {
  static const std::string files[] = {
      SparseFile("binary", std::string(1, '\0'), "end"),
      SparseFile("text", Lines(1000), Lines(1000)),
      SparseFile("one-line", std::string(8192, 'x'), std::string(8192, 'y')),
  };
  return files[kind];
}

const char* const kKinds[] = {"binary", "text", "endless line"};

std::unique_ptr<TFilePager> Open(int kind) {
  std::string reason;
  auto pager = TFilePager::Open(FileOf(kind), reason);
  if (!pager)
    std::abort();
  return pager;
}

void BM_OpenFirstPage(benchmark::State& state) {
  int kind = static_cast<int>(state.range(0));
  state.SetLabel(kKinds[kind]);
  FileOf(kind);
  for (auto _ : state) {
    auto pager = Open(kind);
    benchmark::DoNotOptimize(pager->Rows(kPageRows));
  }
}

void BM_PageToTheEnd(benchmark::State& state) {
  int kind = static_cast<int>(state.range(0));
  state.SetLabel(kKinds[kind]);
  for (auto _ : state) {
    state.PauseTiming();
    auto pager = Open(kind);
    pager->Rows(kPageRows);
    state.ResumeTiming();
    pager->End(kPageRows);
    benchmark::DoNotOptimize(pager->Rows(kPageRows));
  }
}

BENCHMARK(BM_OpenFirstPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageToTheEnd)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
