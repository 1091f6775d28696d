// Opening many Information windows in a row, as quick presses of Space in
// the finder's list do: each window goes in front of the modal finder and of
// every window opened before it, all at the same place.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/finder_app.h"
#include "dialogs/show_file_info.h"
#include "finder/find_dialog.h"
#include "tests/support/file_entries.h"
#include "tests/support/headless_app.h"
#include "tv/views/background.h"
#include "tv/views/desktop.h"

namespace {

void BM_OpenInfoWindows(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  testing_support::HeadlessDrivers drivers;
  TFinderApp app;
  auto entry = MakeEntry("README.TXT", "C:\\HOME\\USER\\SRC\\", 1234);
  // The finder runs modally while the windows open.
  auto* finder = new TFindDialog("C:\\HOME\\USER\\SRC", "*.txt");
  finder->Options |= tv::ofCentered;
  tv::TProgram::DeskTop->Insert(finder);
  finder->SetState(tv::sfModal, true);
  tv::TProgram::DeskTop->SetCurrent(finder, tv::TGroup::normalSelect);
  for (auto _ : state) {
    for (int i = 0; i < count; ++i)
      ShowFileInfo(*entry);
    state.PauseTiming();
    std::vector<tv::TView*> windows;
    for (tv::TView* v : tv::TProgram::DeskTop->Subviews())
      if (v != finder && v != tv::TProgram::DeskTop->Background)
        windows.push_back(v);
    for (tv::TView* v : windows)
      delete v;
    state.ResumeTiming();
  }
  finder->SetState(tv::sfModal, false);
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_OpenInfoWindows)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
