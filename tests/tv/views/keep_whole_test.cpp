// Windows and dialogs after the screen changes size: whole on the desktop,
// centred again where they were centred, zoomed ones filling it, and F5
// doing what the zoom icon does.
#include <gtest/gtest.h>

#include <vector>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/window.h"

using namespace tv;

namespace {

TEST(KeepWhole, PlacesBoundsWholeInTheOwnerAndCentresWhatWasCentred) {
  const struct {
    const char* what;
    TRect bounds, was;
    TPoint ownerWas, ownerIs;
    uint16_t options;
    TRect placed;
  } cases[] = {
      {"fits: stays", {5, 3, 25, 9}, {5, 3, 25, 9}, {80, 23}, {64, 16}, 0, {5, 3, 25, 9}},
      {"past the right and bottom: moved in",
       {50, 10, 70, 20},
       {50, 10, 70, 20},
       {80, 23},
       {64, 16},
       0,
       {44, 6, 64, 16}},
      {"above and left: moved in",
       {-14, -3, 26, 6},
       {-14, -3, 26, 6},
       {12, 2},
       {80, 23},
       0,
       {0, 0, 40, 9}},
      {"larger than the owner: its top-left corner shows",
       {9, 4, 71, 19},
       {9, 4, 71, 19},
       {80, 23},
       {50, 10},
       0,
       {0, 0, 62, 15}},
      {"centred: centred again",
       {20, 7, 60, 16},
       {20, 7, 60, 16},
       {80, 23},
       {200, 58},
       ofCentered,
       {80, 24, 120, 33}},
      {"centred from a tiny owner",
       {-14, -3, 26, 6},
       {-14, -3, 26, 6},
       {12, 2},
       {80, 23},
       ofCentered,
       {20, 7, 60, 16}},
      {"centred on one axis only",
       {20, 2, 60, 11},
       {20, 2, 60, 11},
       {80, 23},
       {200, 58},
       ofCentered,
       {80, 2, 120, 11}},
      {"moved across from the centre: across only kept whole",
       {21, 7, 61, 16},
       {21, 7, 61, 16},
       {80, 23},
       {50, 12},
       ofCentered,
       {10, 1, 50, 10}},
      {"squeezed: centred as its own bounds were",
       {9, 4, 59, 19},
       {9, 4, 71, 19},
       {80, 23},
       {50, 23},
       ofCentered,
       {0, 4, 50, 19}},
      {"centring asked for one axis",
       {20, 7, 60, 16},
       {20, 7, 60, 16},
       {80, 23},
       {200, 58},
       ofCenterX,
       {80, 7, 120, 16}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TView::KeepWhole(c.bounds, c.was, c.ownerWas, c.ownerIs, c.options), c.placed)
        << c.what;
}

class KeepWholeTest : public ::testing::Test {
 protected:
  void Resize(TPoint size) {
    drivers.display.SetSize(size);
    app.ScreenChanged();
  }
  // Sends a key to the program as the event loop would.
  void Key(uint16_t keyCode) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = keyCode;
    app.HandleEvent(e);
  }

  testing_support::HeadlessDrivers drivers;
  TApplication app;
};

TEST_F(KeepWholeTest, DialogsStayWholeAndComeBackToTheirPlace) {
  // One centred by the desktop, one placed by hand near the right edge.
  auto* centred = new TDialog(TRect(0, 0, 40, 9), "C");
  centred->Options |= ofCentered;
  auto* placed = new TDialog(TRect(50, 12, 78, 20), "P");
  TProgram::DeskTop->Insert(placed);
  TProgram::DeskTop->Insert(centred);
  ASSERT_EQ(centred->GetBounds(), TRect(20, 7, 60, 16));

  const struct {
    TPoint screen;
    TRect centred, placed;
  } steps[] = {
      {{64, 18}, {12, 3, 52, 12}, {36, 8, 64, 16}},
      // Squeezed to the least size a window has, at the corner.
      {{12, 4}, {0, 0, 16, 6}, {0, 0, 16, 6}},
      {{200, 60}, {80, 24, 120, 33}, {50, 12, 78, 20}},
      {{80, 25}, {20, 7, 60, 16}, {50, 12, 78, 20}},
  };
  for (const auto& s : steps) {
    Resize(s.screen);
    EXPECT_EQ(centred->GetBounds(), s.centred) << s.screen.x << "x" << s.screen.y;
    EXPECT_EQ(placed->GetBounds(), s.placed) << s.screen.x << "x" << s.screen.y;
  }
  // The frame's corners are on the screen after the last step.
  EXPECT_EQ(drivers.display.Text(20, 8, 1), "\u2554");
  EXPECT_EQ(drivers.display.Text(59, 16, 1), "\u255D");
}

TEST_F(KeepWholeTest, F5ZoomsAWindowThatZoomsAndAZoomedOneFollowsTheDesktop) {
  auto* window = new TWindow(TRect(10, 3, 40, 13), "W", wnNoNumber);
  auto* fixed = new TWindow(TRect(45, 3, 75, 13), "F", wnNoNumber);
  fixed->Flags = wfMove | wfClose;
  TProgram::DeskTop->Insert(fixed);
  TProgram::DeskTop->Insert(window);

  Key(kbF5);
  EXPECT_EQ(window->GetBounds(), TRect(0, 0, 80, 23));
  EXPECT_TRUE(window->Zoomed());
  // Through a desktop smaller than the window may be, and back larger.
  for (TPoint screen : {TPoint{100, 30}, TPoint{12, 4}, TPoint{200, 60}}) {
    Resize(screen);
    EXPECT_TRUE(window->Zoomed()) << screen.x;
    EXPECT_EQ(window->Origin, (TPoint{0, 0})) << screen.x;
    if (screen.x > 16) {
      EXPECT_EQ(window->Size, (screen - TPoint{0, 2})) << screen.x;
    }
  }
  // F5 again: back at its bounds.
  Key(kbF5);
  EXPECT_FALSE(window->Zoomed());
  EXPECT_EQ(window->GetBounds(), TRect(10, 3, 40, 13));
  // A window without the zoom flag ignores F5.
  fixed->Select();
  TRect before = fixed->GetBounds();
  Key(kbF5);
  EXPECT_EQ(fixed->GetBounds(), before);
}

}  // namespace
