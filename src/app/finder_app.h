#pragma once

#include "tv/app/application.h"

class TClockIndicator;
class THeapIndicator;

// The finder's application: its menu bar and status line, the commands of
// the menu, and the two indicators in the corners.
class TFinderApp : public tv::TApplication {
 public:
  TFinderApp();

  void HandleEvent(tv::TEvent& event) override;
  // F1 that no view took, in any dialog or none, opens the help.
  void EventError(tv::TEvent& event) override;
  void Idle() override;
  static tv::TMenuBar* InitMenuBar(tv::TRect r);
  static tv::TStatusLine* InitStatusLine(tv::TRect r);

  TClockIndicator* ClockIndicator = nullptr;
  THeapIndicator* HeapIndicator = nullptr;
};

// The About box's text: three centred lines.
extern const char* const kAboutText;
