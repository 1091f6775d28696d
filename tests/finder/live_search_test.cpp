// The screen while a walk runs: the status line names the search and its
// stop key, the counter follows, Esc stops it, other keys wait for after.
#include "finder/live_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dos/current_dir.h"
#include "dos/heap.h"
#include "finder/count_view.h"
#include "search/file_search.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"
#include "tv/views/status_line.h"

using namespace tv;

namespace {

// A walk on two threads that holds after its first directory until
// `release`, so that it is surely running when the keys come; `read`
// counts the directories read.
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

class LiveSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int d = 0; d < 30; ++d) {
      tree.Dir("D" + std::to_string(d));
      for (int f = 0; f < 5; ++f)
        tree.File("D" + std::to_string(d) + "/F" + std::to_string(f) + ".TXT");
    }
    tree.File("TOP.TXT");
    tree.MountAsC();
    RecordCountText.clear();
  }
  TempTree tree;
  testing_support::HeadlessDrivers drivers;
  TApplication app;
};

TEST_F(LiveSearchTest, EscStopsTheWalkAndOtherKeysWaitForAfterIt) {
  std::atomic<bool> release{false};
  std::atomic<int> read{0};
  TFileSearch search("C:\\*.TXT", HeldAfterFirstDirectory(release, read));
  ASSERT_TRUE(search.Begin());
  search.Start();
  std::string hint;
  std::string count;
  int looks = 0;
  drivers.input.OnEmpty = [&] {
    if (++looks == 1) {
      hint = TProgram::StatusLine->Hint();
      drivers.input.PushKey('x');
      // The terminal grows meanwhile.
      drivers.display.SetSize({100, 30});
      drivers.input.PushCommand(cmScreenChanged);
      drivers.input.PushKey(kbEsc);
    } else if (looks == 80) {
      release = true;  // a while after the stop: the walk goes no further
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    count = RecordCountText;
  };
  WaitForSearch(search, TProgram::DeskTop, "C:\\*.TXT");
  release = true;
  drivers.input.OnEmpty = nullptr;
  TSearchResult result = search.Finish();

  EXPECT_EQ(hint, "Searching C:\\*.TXT   ~Esc~ Stop");
  EXPECT_EQ(TProgram::StatusLine->Hint(), "");
  EXPECT_TRUE(result.Stopped);
  EXPECT_LT(result.Count, 30 * 5 + 1);
  EXPECT_EQ(result.Count, result.Files->Count());
  // The counter followed the walk while it ran.
  EXPECT_FALSE(count.empty());
  EXPECT_EQ(dos::GetDir(), "C:\\");
  // The screen was laid out again for the new size while the walk ran.
  EXPECT_EQ(TProgram::Application->Size, (TPoint{100, 30}));
  // The other key is there for the program once the search is over.
  TEvent event{};
  TProgram::Application->GetEvent(event);
  EXPECT_EQ(event.what, evKeyDown);
  EXPECT_EQ(event.keyDown.CharCode(), 'x');
}

// One search, held after its first directory, stopped by `stopKey` on the
// screen's first look for input.
TSearchResult StopOnFirstLook(testing_support::HeadlessDrivers& drivers, uint16_t stopKey) {
  std::atomic<bool> release{false};
  std::atomic<int> read{0};
  TSearchResult result;
  {
    TFileSearch search("C:\\*.TXT", HeldAfterFirstDirectory(release, read));
    if (!search.Begin())
      return result;
    search.Start();
    int looks = 0;
    drivers.input.OnEmpty = [&] {
      if (++looks == 1)
        drivers.input.PushKey(stopKey);
      else if (looks == 20)
        release = true;  // a while after the stop
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    WaitForSearch(search, TProgram::DeskTop, "C:\\*.TXT");
    release = true;
    drivers.input.OnEmpty = nullptr;
    result = search.Finish();
  }
  return result;
}

TEST_F(LiveSearchTest, CtrlCStopsTheWalkAsEscDoesAndEachStopGivesBackWhatItHeld) {
  // Ctrl+C as the terminal reports it: the byte 0x03.
  const uint16_t kStopKeys[] = {kbEsc, KeyCodeForChar('\x03')};
  // Room for every figure first: a vector that grew here would count too.
  std::vector<std::int64_t> held;
  held.reserve(6);
  for (int round = 0; round < 6; ++round) {
    uint16_t key = kStopKeys[round % 2];
    {
      TSearchResult result = StopOnFirstLook(drivers, key);
      EXPECT_TRUE(result.Stopped) << round;
      ASSERT_TRUE(result.Files) << round;
      EXPECT_EQ(result.Count, result.Files->Count()) << round;
      EXPECT_LT(result.Count, 30 * 5 + 1) << round;
      EXPECT_EQ(TProgram::StatusLine->Hint(), "") << round;
      EXPECT_EQ(dos::GetDir(), "C:\\") << round;
    }
    // The stop key is the search's own: nothing is left for the program.
    TEvent event{};
    TProgram::Application->GetEvent(event);
    EXPECT_EQ(event.what, evNothing) << round;
    held.push_back(dos::HeapHeld());
  }
  // The first stop may leave a buffer behind for good (the status line
  // keeps its hint's); after it the held heap comes back to one level.
  for (size_t round = 1; round < held.size(); ++round)
    EXPECT_EQ(held[round], held[0]) << round;
}

}  // namespace
