#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/finder_app.h"
#include "counted_interrupts.h"
#include "fixed_readings.h"
#include "shell_drivers.h"
#include "tv/app/program.h"
#include "tv/app/services.h"
#include "tv/views/desktop.h"
#include "tv/views/window.h"

namespace app_testing {

// The finder on headless back ends that note each hand-over of the
// terminal, an Information-style window open on its desktop and a fresh
// directory for the child program's files (named after `what`).
class HandOverTest : public ::testing::Test {
 protected:
  explicit HandOverTest(const std::string& what) {
    std::string pattern = "/tmp/quarvel-" + what + "-XXXXXX";
    dir_ = mkdtemp(pattern.data());
    drivers.marker = dir_ / "ran";
    FixReadings(app);
    tv::TProgram::DeskTop->Insert(new tv::TWindow(tv::TRect(10, 4, 50, 12), "Information", 0));
    drivers.log.clear();
  }
  ~HandOverTest() override { std::filesystem::remove_all(dir_); }

  // Wipes the screen, so that only a full redraw brings back what it held.
  void WipeScreen() {
    before_ = drivers.display.Rows();
    std::vector<tv::TCell> blank(drivers.display.Size().x, tv::TCell{U'#', 0x07});
    for (int y = 0; y < drivers.display.Size().y; ++y)
      drivers.display.WriteCells({0, y}, blank.data(), static_cast<int>(blank.size()));
  }
  // The screen as it was before WipeScreen, with the terminal and the
  // program's services taken back.
  void ExpectBackAsBefore() {
    EXPECT_EQ(drivers.display.Rows(), before_);
    EXPECT_FALSE(drivers.display.Suspended());
    EXPECT_FALSE(drivers.input.Suspended());
    EXPECT_TRUE(tv::VideoActive());
    EXPECT_TRUE(tv::EventsActive());
    EXPECT_TRUE(tv::SysErrorActive());
  }

  // Runs `handOff`, a hand-off of the terminal to a child that leaves the
  // marker, with Ctrl+C and Ctrl+\ arriving at each switch of the terminal
  // (see ShellDrivers): none may reach the finder, whose own handling of
  // them is back afterwards, with the screen as before.
  void ExpectInterruptsAtEachSwitchIgnored(const std::function<void()>& handOff) {
    CountedInterrupts interrupts;
    drivers.interruptsAtSwitch = true;
    handOff();
    drivers.interruptsAtSwitch = false;
    EXPECT_TRUE(std::filesystem::exists(drivers.marker));
    EXPECT_EQ(interrupts.Seen(), 0);
    EXPECT_TRUE(interrupts.Counting(SIGINT));
    EXPECT_TRUE(interrupts.Counting(SIGQUIT));
    ExpectBackAsBefore();
  }

  std::filesystem::path dir_;
  ShellDrivers drivers;
  TFinderApp app;

 private:
  std::vector<std::string> before_;
};

}  // namespace app_testing
