#pragma once

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tv/app/services.h"
#include "tv/driver/headless_display.h"
#include "tv/driver/headless_input.h"

namespace app_testing {

// Headless back ends that note when they are switched off and on, and
// whether the child program had run by then (it leaves a marker file).
struct ShellDrivers {
  struct Display : tv::THeadlessDisplay {
    ShellDrivers* owner;
    explicit Display(ShellDrivers* o) : owner(o) {}
    void Suspend() override {
      owner->Note("display off");
      THeadlessDisplay::Suspend();
      owner->KeysAtSwitch();
    }
    void Resume() override {
      owner->KeysAtSwitch();
      THeadlessDisplay::Resume();
      owner->Note("display on");
    }
  };
  struct Input : tv::THeadlessInput {
    ShellDrivers* owner;
    explicit Input(ShellDrivers* o) : owner(o) {}
    void Suspend() override {
      owner->Note("input off");
      THeadlessInput::Suspend();
      owner->KeysAtSwitch();
    }
    void Resume() override {
      owner->KeysAtSwitch();
      THeadlessInput::Resume();
      owner->Note("input on");
    }
  };

  ShellDrivers() { tv::InstallDrivers(&display, &input); }
  ~ShellDrivers() { tv::InstallDrivers(nullptr, nullptr); }

  void Note(const std::string& what) {
    log.push_back(what + (std::filesystem::exists(marker) ? " after the child" : ""));
  }

  // With interruptsAtSwitch, Ctrl+C and Ctrl+\ as a terminal out of raw
  // mode sends them, at each switch: just after a back end is off, just
  // before it is on again.
  void KeysAtSwitch() {
    if (!interruptsAtSwitch)
      return;
    raise(SIGINT);
    raise(SIGQUIT);
  }

  bool interruptsAtSwitch = false;
  std::filesystem::path marker;
  std::vector<std::string> log;
  Display display{this};
  Input input{this};
};

}  // namespace app_testing
