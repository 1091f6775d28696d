// The cost of the work an idle program does on every empty poll: the poll
// itself (no input waiting) and the application's idle processing, with the
// clock and the free-heap indicator checking whether to redraw.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/finder_app.h"
#include "tv/app/services.h"
#include "tv/core/display.h"
#include "tv/core/input.h"

namespace {

// A display that keeps nothing, so only the program's own work is measured.
class NullDisplay : public tv::TDisplay {
 public:
  tv::TPoint Size() const override { return {80, 25}; }
  void WriteCells(tv::TPoint, const tv::TCell*, int) override {}
  void SetCursor(tv::TPoint, bool) override {}
  void Flush() override {}
};

// Input that never has anything, and never waits.
class NoInput : public tv::TInputSource {
 public:
  bool GetEvent(tv::TEvent&, int) override { return false; }
};

struct IdleProgram {
  IdleProgram() { tv::InstallDrivers(&display, &input); }
  ~IdleProgram() { tv::InstallDrivers(nullptr, nullptr); }
  NullDisplay display;
  NoInput input;
};

void BM_EmptyPoll(benchmark::State& state) {
  IdleProgram drivers;
  TFinderApp app;
  tv::TEvent event;
  for (auto _ : state) {
    app.GetEvent(event);
    benchmark::DoNotOptimize(event.what);
  }
}
BENCHMARK(BM_EmptyPoll);

void BM_Idle(benchmark::State& state) {
  IdleProgram drivers;
  TFinderApp app;
  for (auto _ : state)
    app.Idle();
}
BENCHMARK(BM_Idle);

}  // namespace

BENCHMARK_MAIN();
