/*
 * Keeps the time of day as text and paints it in a one-line view. Update reads the clock, compares
 * its seconds with those last shown and, on enough change, stores the new time and text before
 * asking for a redraw; Draw paints the stored text without reading the clock.
 */
#include "app/clock_indicator.h"

#include <cstdlib>

#include "app/two_digits.h"

TClockIndicator::TClockIndicator(const tv::TRect& bounds) : TView(bounds) {
  ShownTime = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  TimeText.clear();
  Interval = 1;
}

void TClockIndicator::Draw() {
  uint8_t color = GetColor(2) & 0xFF;
  tv::TDrawBuffer buf;
  buf.MoveChar(0, ' ', color, Size.x);
  buf.MoveStr(0, TimeText, color, Size.x);
  WriteLine(0, 0, Size.x, 1, buf);
}

std::string TClockIndicator::FormatTime(uint16_t hour, uint16_t minute, uint16_t second) {
  return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

void TClockIndicator::Update() {
  uint16_t hour = 0, minute = 0, second = 0;
  if (TimeSource) {
    TimeSource(hour, minute, second);
  } else {
    uint16_t hundredths = 0;
    dos::GetTime(hour, minute, second, hundredths);
  }
  // As whole numbers, so the starting 65535 is far from every second.
  if (std::abs(static_cast<int>(second) - static_cast<int>(ShownTime.Sec)) < Interval)
    return;
  // The turn of a minute passes too: from 59 to 0 the difference is 59.
  ShownTime.Hour = hour;
  ShownTime.Min = minute;
  ShownTime.Sec = second;
  TimeText = FormatTime(hour, minute, second);
  // FormatTime is virtual, so an override may return longer text.
  if (TimeText.size() > kMaxTimeText)
    TimeText.resize(kMaxTimeText);
  DrawView();
}
