#pragma once
// The application that puts the layers together. Its parts:
//   finder_app       (here) the menu bar, the status line, the commands of
//                    the menu and the help key
//   dos_shell        File, DOS shell: the terminal handed to COMSPEC and back
//   run_editor       the user's editor on a file, as the dialogs ask it
//                    (cmEditFile), with the terminal handed over the same way
//   clock_indicator, heap_indicator  the time and the free heap in the
//                    corners, refreshed from idle processing
//   init_printer     LPT1 opened and its failures put to a Retry/Cancel box
// How data flows: main checks the settings, opens the terminal and installs
// its back ends, then runs this application; menu commands come back here
// as events and open the finder dialog, the shell or the About box.

#include "search/model/finder_model.h"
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
  // Acts on one of the menu's commands; false for any other command.
  bool Command(const tv::TEvent& event);

  TClockIndicator* ClockIndicator = nullptr;
  THeapIndicator* HeapIndicator = nullptr;
  // The finder's last mask and list, kept from one finder to the next.
  TFinderModel Finder;
  // The finder of Find with options, with its options.
  TFinderModel OptionsFinder;
  // The one of the two opened last, whose list File, Save list saves: the
  // list the user saw last, or sees in the finder that runs.
  TFinderModel* LastFinder = &Finder;
};

// The About box's text: three centred lines.
extern const char* const kAboutText;
