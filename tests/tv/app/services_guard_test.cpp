// The guard that switches the framework's services off and on around a
// child process, and on for the life of a program.
#include "tv/app/services_guard.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "tv/app/services.h"
#include "tv/driver/headless_display.h"
#include "tv/driver/headless_input.h"

using namespace tv;

namespace {

// Headless back ends that log each switch.
struct LoggingDrivers {
  struct Display : THeadlessDisplay {
    std::vector<std::string>* log;
    explicit Display(std::vector<std::string>* l) : log(l) {}
    void Suspend() override {
      log->push_back("display off");
      THeadlessDisplay::Suspend();
    }
    void Resume() override {
      log->push_back("display on");
      THeadlessDisplay::Resume();
    }
  };
  struct Input : THeadlessInput {
    std::vector<std::string>* log;
    explicit Input(std::vector<std::string>* l) : log(l) {}
    void Suspend() override {
      log->push_back("input off");
      THeadlessInput::Suspend();
    }
    void Resume() override {
      log->push_back("input on");
      THeadlessInput::Resume();
    }
  };

  LoggingDrivers() { InstallDrivers(&display, &input); }
  ~LoggingDrivers() {
    DoneSysError();
    DoneEvents();
    DoneVideo();
    InstallDrivers(nullptr, nullptr);
  }

  std::vector<std::string> log;
  Display display{&log};
  Input input{&log};
};

struct Services {
  bool sysError, events, video;
  bool operator==(const Services&) const = default;
};

Services Now() {
  return {SysErrorActive(), EventsActive(), VideoActive()};
}

constexpr Services kAllOn{true, true, true};
constexpr Services kAllOff{false, false, false};

TEST(ServicesGuard, OffHandsTheTerminalOverAndTakesItBackInReverseOrder) {
  LoggingDrivers drivers;
  InitSysError();
  InitEvents();
  InitVideo();
  drivers.log.clear();
  {
    TServicesGuard handOff(TServicesGuard::Off);
    EXPECT_EQ(Now(), kAllOff);
    EXPECT_TRUE(drivers.display.Suspended());
  }
  EXPECT_EQ(Now(), kAllOn);
  EXPECT_FALSE(drivers.display.Suspended());
  EXPECT_EQ(drivers.log,
            (std::vector<std::string>{"input off", "display off", "display on", "input on"}));
}

TEST(ServicesGuard, TheServicesComeBackWhenTheScopeIsLeftByAnException) {
  LoggingDrivers drivers;
  InitVideo();
  InitEvents();
  InitSysError();
  try {
    TServicesGuard handOff(TServicesGuard::Off);
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  EXPECT_EQ(Now(), kAllOn);
  EXPECT_FALSE(drivers.display.Suspended());
  EXPECT_FALSE(drivers.input.Suspended());
}

TEST(ServicesGuard, EachServiceGetsBackTheStateItHad) {
  // Whatever was on before comes back on, and only that; an On guard for a
  // program's life switches off at its end what was off at its start.
  const Services starts[] = {kAllOn, kAllOff, {false, true, true}, {true, false, false}};
  for (TServicesGuard::TState state : {TServicesGuard::Off, TServicesGuard::On}) {
    for (const Services& start : starts) {
      SCOPED_TRACE(std::to_string(state) + ": " + std::to_string(start.sysError) +
                   std::to_string(start.events) + std::to_string(start.video));
      LoggingDrivers drivers;
      start.video ? InitVideo() : DoneVideo();
      start.events ? InitEvents() : DoneEvents();
      start.sysError ? InitSysError() : DoneSysError();
      {
        TServicesGuard guard(state);
        EXPECT_EQ(Now(), state == TServicesGuard::On ? kAllOn : kAllOff);
        {
          // Nested the other way: a program lending the terminal out.
          TServicesGuard inner(state == TServicesGuard::On ? TServicesGuard::Off
                                                           : TServicesGuard::On);
        }
        EXPECT_EQ(Now(), state == TServicesGuard::On ? kAllOn : kAllOff);
      }
      EXPECT_EQ(Now(), start);
    }
  }
}

}  // namespace
