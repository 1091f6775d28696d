#pragma once

#include "app/clock_indicator.h"
#include "app/finder_app.h"
#include "app/heap_indicator.h"

namespace app_testing {

// Gives the application's indicators fixed readings (09:05:03, 123456 bytes
// free) and lets them show them, so that the corners of the screen are known.
inline void FixReadings(TFinderApp& app) {
  app.ClockIndicator->TimeSource = [](uint16_t& h, uint16_t& m, uint16_t& s) {
    h = 9;
    m = 5;
    s = 3;
  };
  app.HeapIndicator->FreeSource = [] { return int64_t{123456}; };
  app.Idle();
}

}  // namespace app_testing
