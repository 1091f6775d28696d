// When the heap runs out in the middle of an event, the program says so and
// goes on, with room kept aside to say it.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "support/headless_app.h"
#include "tv/app/application.h"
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

}  // namespace
