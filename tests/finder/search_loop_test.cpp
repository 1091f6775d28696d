// The finder while a search runs, through the program's one event loop:
// keys, a resize and the idle work go on, the status line names the
// search, Esc or Ctrl+C stops it and the finder stays open.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dos/current_dir.h"
#include "dos/heap.h"
#include "finder/file_list_box.h"
#include "finder/find_dialog.h"
#include "search/model/finder_model.h"
#include "search/order/entry_order.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"
#include "tv/views/input_line.h"
#include "tv/views/status_line.h"

using namespace tv;

namespace {

// Counts the idle calls: the clock and the free heap are refreshed there.
class TCountingApp : public TApplication {
 public:
  void Idle() override {
    ++Idles;
    TApplication::Idle();
  }
  int Idles = 0;
};

// A walk on two threads that holds after its first directory until
// `release`, so that it is surely running while the keys come.
TParallelWalk::Options HeldAfterFirstDirectory(std::atomic<bool>& release, std::atomic<int>& read) {
  TParallelWalk::Options options;
  options.Threads = 2;
  options.AfterRead = [&release, &read](const std::string&) {
    if (read.fetch_add(1) >= 1)
      while (!release)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  return options;
}

class SearchLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int d = 0; d < 30; ++d) {
      tree.Dir("D" + std::to_string(d));
      for (int f = 0; f < 5; ++f)
        tree.File("D" + std::to_string(d) + "/F" + std::to_string(f) + ".TXT");
    }
    tree.File("TOP.TXT");
    tree.MountAsC();
  }

  TFindDialog* Dialog() const { return dynamic_cast<TFindDialog*>(TProgram::DeskTop->Current); }

  // Opens the finder on `finder`, types `mask` and Enter, then runs `step`
  // at each look for input, with the number of looks so far, until it
  // returns false; then closes the finder with Esc.
  void RunFinder(TFinderModel& finder,
                 const std::string& mask,
                 const std::function<bool(int)>& step) {
    drivers.input.PushKey(kbBack);
    drivers.input.PushText(mask);
    drivers.input.PushKey(kbEnter);
    int looks = 0;
    drivers.input.OnEmpty = [&] {
      if (!step(++looks)) {
        drivers.input.OnEmpty = nullptr;
        drivers.input.PushKey(kbEsc);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    OpenFindDialog("*.txt", &finder);
    drivers.input.OnEmpty = nullptr;
  }

  TempTree tree;
  testing_support::HeadlessDrivers drivers;
  TCountingApp app;
};

TEST_F(SearchLoopTest, KeysAResizeAndIdleWorkGoOnWhileTheSearchRunsAndEscStopsIt) {
  std::atomic<bool> release{false};
  std::atomic<int> read{0};
  TFinderModel finder(HeldAfterFirstDirectory(release, read));
  std::string hint, maskDuring, stoppedHint;
  TPoint sizeDuring;
  int idlesBefore = 0, idlesDuring = 0;
  bool openAfterStop = false;
  int stage = 0;
  RunFinder(finder, "C:\\*.TXT", [&](int) {
    switch (stage) {
      case 0:
        // The status line names the search once it has run a moment.
        if (!finder.Running() || TProgram::StatusLine->Hint().empty())
          return true;
        hint = TProgram::StatusLine->Hint();
        idlesBefore = app.Idles;
        drivers.input.PushKey(kbBack);  // edits the mask line
        drivers.display.SetSize({100, 30});
        drivers.input.PushCommand(cmScreenChanged);
        stage = 1;
        return true;
      case 1:
        if (app.Idles < idlesBefore + 5)
          return true;
        maskDuring = Dialog()->MaskLine->Data;
        sizeDuring = TProgram::Application->Size;
        idlesDuring = app.Idles - idlesBefore;
        EXPECT_TRUE(finder.Running());
        drivers.input.PushKey(kbEsc);
        stage = 2;
        return true;
      case 2:
        release = true;
        if (finder.Running())
          return true;
        openAfterStop = Dialog() != nullptr;
        stoppedHint = TProgram::StatusLine->Hint();
        return false;
    }
    return false;
  });
  release = true;

  EXPECT_EQ(hint.substr(0, 20), "Searching C:\\*.TXT: ");
  EXPECT_EQ(hint.substr(hint.size() - 19), " found   ~Esc~ Stop");
  EXPECT_EQ(maskDuring, "C:\\*.TX");
  EXPECT_EQ(sizeDuring, (TPoint{100, 30}));
  EXPECT_GE(idlesDuring, 5);
  EXPECT_TRUE(openAfterStop);
  EXPECT_EQ(finder.State(), TFinderModel::TState::Stopped);
  EXPECT_LT(finder.Count(), 30 * 5 + 1);
  EXPECT_EQ(stoppedHint, "Search stopped: " + std::to_string(finder.Count()) + " found");
  for (int i = 0; i + 1 < finder.Count(); ++i)
    EXPECT_TRUE(EntryBefore(finder.At(i), finder.At(i + 1))) << i;
  EXPECT_EQ(dos::GetDir(), "C:\\");
}

// A ~ in a directory's name is a letter of the name: the status line shows
// it as it is, and only the key is marked.
TEST_F(SearchLoopTest, TheStatusLineShowsADirectoryNamedWithATildeAsItIs) {
  tree.Dir("A~B");
  for (int d = 0; d < 5; ++d)
    tree.File("A~B/F" + std::to_string(d) + ".TXT");
  for (int d = 0; d < 5; ++d)
    tree.Dir("A~B/S" + std::to_string(d));
  std::atomic<bool> release{false};
  std::atomic<int> read{0};
  TFinderModel finder(HeldAfterFirstDirectory(release, read));
  std::string row;
  RunFinder(finder, "C:\\A~B\\*.TXT", [&](int) {
    if (row.empty()) {
      if (!finder.Running() || TProgram::StatusLine->Hint().empty())
        return true;
      TProgram::StatusLine->DrawView();
      int y = TProgram::StatusLine->Origin.y;
      row = drivers.display.Text(0, y, drivers.display.Size().x);
      drivers.input.PushKey(kbEsc);
      return true;
    }
    release = true;
    return finder.Running();
  });
  release = true;
  EXPECT_NE(row.find("Searching C:\\A~B\\*.TXT: "), std::string::npos) << row;
  EXPECT_NE(row.find("found   Esc Stop"), std::string::npos) << row;
}

TEST_F(SearchLoopTest, CtrlCStopsAsEscDoesAndEachStopGivesBackWhatItHeld) {
  // Ctrl+C as the terminal reports it: the byte 0x03.
  const uint16_t kStopKeys[] = {kbEsc, KeyCodeForChar('\x03')};
  // Room for every figure first: a vector that grew here would count too.
  std::vector<std::int64_t> held;
  held.reserve(6);
  for (int round = 0; round < 6; ++round) {
    {
      std::atomic<bool> release{false};
      std::atomic<int> read{0};
      TFinderModel finder(HeldAfterFirstDirectory(release, read));
      bool stopSent = false;
      bool openAfterStop = false;
      RunFinder(finder, "C:\\*.TXT", [&](int looks) {
        if (!stopSent) {
          if (!finder.Running())
            return true;
          drivers.input.PushKey(kStopKeys[round % 2]);
          stopSent = true;
          return true;
        }
        if (looks > 20)
          release = true;  // a while after the stop
        if (finder.Running())
          return true;
        openAfterStop = Dialog() != nullptr;
        return false;
      });
      release = true;
      EXPECT_TRUE(openAfterStop) << round;
      EXPECT_EQ(finder.State(), TFinderModel::TState::Stopped) << round;
      EXPECT_LT(finder.Count(), 30 * 5 + 1) << round;
      EXPECT_EQ(dos::GetDir(), "C:\\") << round;
    }
    // The stop key was the search's own: nothing is left for the program.
    TEvent event{};
    TProgram::Application->GetEvent(event);
    EXPECT_EQ(event.what, evNothing) << round;
    // The status line keeps the buffers of its last hint's text and keys:
    // both of a fixed size each round, so that only what the search held
    // is compared.
    TProgram::StatusLine->SetHintWithKeys(std::string(64, '-'), std::string(64, '-'));
    TProgram::StatusLine->SetHint("");
    held.push_back(dos::HeapHeld());
  }
  // The first round may leave buffers behind for good; after it the held
  // heap comes back to one level.
  for (size_t round = 1; round < held.size(); ++round)
    EXPECT_EQ(held[round], held[0]) << round;
}

}  // namespace
