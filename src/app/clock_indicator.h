#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dos/dos_time.h"
#include "tv/views/view.h"

// The time of day, hh:mm:ss, over the right end of the menu bar. It is
// refreshed from the application's idle processing and redraws only when the
// seconds have moved on.
class TClockIndicator : public tv::TView {
 public:
  static constexpr size_t kMaxTimeText = 10;

  // Where the time of day comes from: the host's local time unless a test
  // puts its own clock here.
  using TTimeSource = std::function<void(uint16_t& hour, uint16_t& minute, uint16_t& second)>;

  explicit TClockIndicator(const tv::TRect& bounds);

  void Draw() override;
  virtual std::string FormatTime(uint16_t hour, uint16_t minute, uint16_t second);
  virtual void Update();

  // The least change of the seconds that is worth a redraw.
  uint8_t Interval;
  // The time last formed; only hour, minute and second are used. All bits set
  // at first, so the first update always draws.
  dos::DateTime ShownTime;
  std::string TimeText;
  TTimeSource TimeSource;
};
