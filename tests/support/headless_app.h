#pragma once

#include <string>
#include <vector>

#include "tv/app/services.h"
#include "tv/driver/headless_display.h"
#include "tv/driver/headless_input.h"

namespace testing_support {

// The headless back ends, installed for the life of a test. Build it before
// the application and let it outlive it.
class HeadlessDrivers {
 public:
  explicit HeadlessDrivers(tv::TPoint size = {80, 25}) : display(size) {
    tv::InstallDrivers(&display, &input);
  }
  ~HeadlessDrivers() { tv::InstallDrivers(nullptr, nullptr); }
  HeadlessDrivers(const HeadlessDrivers&) = delete;
  HeadlessDrivers& operator=(const HeadlessDrivers&) = delete;

  // Rows `first` to `last` (inclusive) of the screen, columns [x, x + width).
  std::vector<std::string> Rows(int first, int last, int x = 0, int width = -1) const {
    std::vector<std::string> rows;
    for (int y = first; y <= last; ++y)
      rows.push_back(display.Text(x, y, width < 0 ? display.Size().x - x : width));
    return rows;
  }

  tv::THeadlessDisplay display;
  tv::THeadlessInput input;
};

}  // namespace testing_support
