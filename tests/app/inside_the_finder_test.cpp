// The program's keys inside the finder: the status line shows the finder's
// keys, and Alt+X ends the program from the finder or any window above it,
// each of them closed on the way, as from the desktop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/finder_app.h"
#include "finder/find_dialog.h"
#include "finder/options_dialog.h"
#include "fixed_readings.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/views/desktop.h"
#include "tv/views/menu_bar.h"
#include "tv/views/status_line.h"

using namespace tv;

namespace {

TEST(InsideTheFinder, AltXEndsTheProgramFromTheFinderAndAnyWindowAboveIt) {
  const struct {
    const char* what;
    std::vector<uint16_t> above;  // keys that open something above the finder
    const char* front;            // the title of the window in front then
  } cases[] = {
      {"the finder", {}, ""},
      {"the help above it", {kbF1}, "Help"},
      {"the About box, from the menu", {kbF10, kbEnter, kbEnter}, "Information"},
  };
  for (const auto& c : cases) {
    testing_support::HeadlessDrivers drivers;
    TFinderApp app;
    app_testing::FixReadings(app);
    std::string status, front;
    int stage = 0;
    drivers.input.PushCommand(cmFindFile);
    drivers.input.OnEmpty = [&] {
      auto* top = dynamic_cast<TWindow*>(TProgram::DeskTop->Current);
      // The status line follows at the idle moment after the finder opens.
      if (stage == 0 && dynamic_cast<TFindDialog*>(top)) {
        stage = 1;
        return;
      }
      if (stage == 1) {
        status = drivers.display.Text(0, 24, 68);
        for (uint16_t key : c.above)
          drivers.input.PushKey(key);
        stage = 2;
        return;
      }
      if (stage == 2) {
        front = top ? top->Title : "";
        drivers.input.OnEmpty = nullptr;
        drivers.input.PushKey(kbAltX);
        stage = 3;
      }
    };
    app.Run();
    EXPECT_EQ(stage, 3) << c.what;
    EXPECT_EQ(status, " F1 Help F2 Save F3 View F4 Edit Ctrl+S Order Ctrl+K Copy Alt-X Exit")
        << c.what;
    if (*c.front) {
      EXPECT_EQ(front, c.front) << c.what;
    }
    // Everything was closed on the way out.
    for (TView* v : TProgram::DeskTop->Subviews())
      EXPECT_EQ(dynamic_cast<TWindow*>(v), nullptr) << c.what;
  }
}

// File, Save list... saves the list of the finder opened last, the one of
// Find with options too, also from the menu while that finder runs.
TEST(InsideTheFinder, SaveListSavesTheListOfTheFinderOpenedLast) {
  const struct {
    const char* what;
    bool closeFirst;  // the finder closed before File, Save list...
  } cases[] = {
      {"after the finder of Find with options closed", true},
      {"from the menu inside that finder", false},
  };
  for (const auto& c : cases) {
    TempTree tree;
    tree.File("a.txt", "hi");
    tree.MountAsC();
    testing_support::HeadlessDrivers drivers;
    TFinderApp app;
    app_testing::FixReadings(app);
    std::string front;
    int stage = 0;
    drivers.input.PushCommand(cmFindWithOptions);
    drivers.input.OnEmpty = [&] {
      auto* top = dynamic_cast<TWindow*>(TProgram::DeskTop->Current);
      switch (stage) {
        case 0:
          // Search, with the options as they stand.
          if (dynamic_cast<TOptionsDialog*>(top)) {
            drivers.input.PushKey(kbEnter);
            stage = 1;
          }
          break;
        case 1:
          if (dynamic_cast<TFindDialog*>(top) && app.OptionsFinder.List() &&
              !app.OptionsFinder.Running()) {
            if (c.closeFirst)
              drivers.input.PushKey(kbEsc);
            stage = 2;
          }
          break;
        case 2:
          if (c.closeFirst == (dynamic_cast<TFindDialog*>(top) == nullptr)) {
            drivers.input.PushCommand(cmSaveList);
            stage = 3;
          }
          break;
        case 3:
          front = top ? top->Title : "";
          drivers.input.OnEmpty = nullptr;
          drivers.input.PushKey(kbEsc);
          drivers.input.PushKey(kbAltX);
          stage = 4;
          break;
        default:
          break;
      }
    };
    app.Run();
    EXPECT_EQ(stage, 4) << c.what;
    // The dialog that asks for the file's name, not "There is no list to
    // save yet." of the plain finder's empty model.
    EXPECT_EQ(front, "Save List") << c.what;
  }
}

}  // namespace
