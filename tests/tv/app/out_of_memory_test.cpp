// When the heap runs out in the middle of an event, the program says so and
// goes on, with room kept aside to say it.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "dos/heap.h"
#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/core/screen.h"
#include "tv/views/desktop.h"

using namespace tv;

namespace {

// A view that runs out of memory whenever it is given a key.
class TGreedy : public TView {
 public:
  explicit TGreedy(const TRect& r) : TView(r) { Options |= ofSelectable; }
  void HandleEvent(TEvent& e) override {
    TView::HandleEvent(e);
    if (e.what == evKeyDown)
      throw std::bad_alloc();
  }
};

bool ScreenHolds(const THeadlessDisplay& display, const std::string& text) {
  for (const std::string& row : display.Rows())
    if (row.find(text) != std::string::npos)
      return true;
  return false;
}

TEST(OutOfMemory, TheProgramSaysSoAndGoesOn) {
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  TProgram::DeskTop->Insert(new TGreedy(TRect(0, 0, 10, 1)));
  ASSERT_TRUE(app.SafetyPoolHeld());

  bool shown = false;
  bool poolGiven = false;
  drivers.input.PushKey(KeyCodeForChar('x'));
  drivers.input.OnEmpty = [&] {
    drivers.input.OnEmpty = nullptr;
    shown = ScreenHolds(drivers.display, "Not enough memory for this");
    poolGiven = !app.SafetyPoolHeld();
    drivers.input.PushKey(kbEnter);     // closes the message
    drivers.input.PushCommand(cmQuit);  // and the program ends normally
  };
  app.Run();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(poolGiven);
  app.Idle();
  EXPECT_TRUE(app.SafetyPoolHeld());  // taken again at an idle moment
}

TEST(OutOfMemory, AResizeWithoutRoomKeepsTheOldScreenAndSaysSo) {
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  std::int64_t limit = dos::HeapLimit();
  bool kept = false;
  bool shown = false;
  bool grown = false;

  // A screen of 300 x 100 needs far more than the heap has left.
  drivers.display.SetSize({300, 100});
  drivers.input.PushCommand(cmScreenChanged);
  int step = 0;
  drivers.input.OnEmpty = [&] {
    if (step++ == 0) {
      kept = TScreen::Size() == TPoint{80, 25} && TScreen::Cells().size() == 80u * 25u;
      shown = ScreenHolds(drivers.display, "Not enough memory for this");
      dos::SetHeapLimit(limit);
      drivers.input.PushKey(kbEnter);
      // With room again, the next change of size is taken.
      drivers.input.PushCommand(cmScreenChanged);
    } else {
      grown = TScreen::Size() == TPoint{300, 100} && app.Size == TPoint{300, 100} &&
              ScreenHolds(drivers.display, "Alt-X");
      drivers.input.PushCommand(cmQuit);
    }
  };
  dos::SetHeapLimit(dos::HeapHeld() + 64 * 1024);
  app.Run();
  dos::SetHeapLimit(limit);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(grown);
}

TEST(OutOfMemory, ASmallerScreenIsTakenWithNoHeapLeft) {
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  const std::int64_t limit = dos::HeapLimit();
  dos::SetHeapLimit(dos::HeapHeld());
  // The room of the 80 x 25 screen holds every smaller one, and that size
  // again; a larger one is refused.
  const struct {
    TPoint size;
    bool taken;
  } steps[] = {{{64, 18}, true}, {{12, 4}, true}, {{80, 25}, true}, {{81, 25}, false}};
  for (const auto& s : steps) {
    TPoint before = TScreen::Size();
    EXPECT_EQ(TScreen::Resize(s.size), s.taken) << s.size.x << "x" << s.size.y;
    EXPECT_EQ(TScreen::Size(), s.taken ? s.size : before) << s.size.x << "x" << s.size.y;
    EXPECT_EQ(TScreen::Cells().size(), static_cast<size_t>(TScreen::Width() * TScreen::Height()));
  }
  dos::SetHeapLimit(limit);
}

}  // namespace
