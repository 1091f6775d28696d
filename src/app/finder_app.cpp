#include "app/finder_app.h"

#include "app/clock_indicator.h"
#include "app/commands.h"
#include "app/dos_shell.h"
#include "app/heap_indicator.h"
#include "app/run_editor.h"
#include "dialogs/edit_file.h"
#include "dialogs/help_window.h"
#include "finder/find_dialog.h"
#include "finder/finder_commands.h"
#include "finder/options_dialog.h"
#include "finder/save_list.h"
#include "tv/app/message_box.h"
#include "tv/views/menu_bar.h"
#include "tv/views/status_line.h"

using namespace tv;

// Each line starts with code 3 (centre it); code 13 ends a line.
const char* const kAboutText =
    "\x03"
    "Oxlenby\r\x03"
    "Quarvel\r\x03"
    "by Zandrik";

// The bars are made by static functions because the base constructor runs while no TFinderApp
// member exists yet.
TFinderApp::TFinderApp()
    : TApplication(TProgInit{&TFinderApp::InitStatusLine, &TFinderApp::InitMenuBar,
                             &TProgram::InitDeskTop}) {
  RegisterFinder();

  // The clock: the last 9 columns of the top row, following the right edge.
  TRect r = GetExtent();
  // On a screen 80 columns wide this gives columns 71 to 79, as the right bound is exclusive.
  r.a.x = r.b.x - 9;
  r.b.y = 1;
  ClockIndicator = new TClockIndicator(r);
  ClockIndicator->GrowMode = gfGrowLoX | gfGrowHiX;
  Insert(ClockIndicator);

  // The free heap: 9 columns of the bottom row, one short of the right edge,
  // following the bottom right corner.
  r = GetExtent();
  // With 80 columns and 25 rows the view takes columns 70 to 78 of row 24.
  r.b.x -= 1;
  r.a.x = r.b.x - 9;
  r.a.y = r.b.y - 1;
  HeapIndicator = new THeapIndicator(r);
  HeapIndicator->GrowMode = gfGrowAll;
  Insert(HeapIndicator);
  // A long hint on the status line ends before it.
  if (StatusLine)
    StatusLine->HintMargin = r.b.x - r.a.x;
}

TMenuBar* TFinderApp::InitMenuBar(TRect r) {
  r.b.y = r.a.y + 1;
  return new TMenuBar(
      r, NewMenu({
             NewSubMenu("~A~bout", hcNoContext,
                        {NewItem("~A~bout Quarvel...", "", kbNoKey, cmAbout, hcNoContext)}),
             NewSubMenu("~F~ile", hcNoContext,
                        {NewItem("~F~ind File...", "", kbNoKey, cmFindFile, hcNoContext),
                         NewItem("Find with ~o~ptions...", "Alt-F7", kbAltF7, cmFindWithOptions,
                                 hcNoContext),
                         NewItem("~S~ave list...", "", kbNoKey, cmSaveList, hcNoContext),
                         NewItem("~D~OS shell", "", kbNoKey, cmDosShell, hcNoContext),
                         NewItem("E~x~it", "Alt-X", kbAltX, cmQuit, hcNoContext)}),
         }));
}

TStatusLine* TFinderApp::InitStatusLine(TRect r) {
  r.a.y = r.b.y - 1;
  // Inside the finder its own keys, which the finder takes as keys (a
  // click on one gives the key); F10 opens the menu there too.
  TStatusDef finder{hcFinder,
                    hcFinder,
                    {{"~F1~ Help", kbF1, 0},
                     {"~F2~ Save", kbF2, 0},
                     {"~F3~ View", kbF3, 0},
                     {"~F4~ Edit", kbF4, 0},
                     {"~Ctrl+S~ Order", kbCtrlS, 0},
                     // The copy's key that every keyboard has (Ctrl+Ins
                     // copies too); on a short line Esc Close gives way first.
                     {"~Ctrl+K~ Copy", kbCtrlK, 0},
                     {"~Esc~ Close", kbEsc, 0},
                     {"~Alt-X~ Exit", kbAltX, cmQuit},
                     {"", kbF10, cmMenu}},
                    true};
  return new TStatusLine(
      r,
      {finder,
       TStatusDef{0, 0xFFFF, {{"~Alt-X~ Exit", kbAltX, cmQuit}, {"~F10~ Menu", kbF10, cmMenu}}}});
}

void TFinderApp::HandleEvent(TEvent& event) {
  TApplication::HandleEvent(event);
  if (event.what == evCommand && Command(event))
    ClearEvent(event);
}

bool TFinderApp::Command(const TEvent& event) {
  switch (event.message.command) {
    case cmFindFile:
      LastFinder = &Finder;
      OpenFindDialog("*.txt", &Finder);
      break;
    case cmFindWithOptions: {
      // Its finder's list from the moment the finder opens; the one before
      // stays when the options are cancelled.
      TFinderModel* before = LastFinder;
      LastFinder = &OptionsFinder;
      if (!OpenFindWithOptions(OptionsFinder))
        LastFinder = before;
      break;
    }
    case cmFindMask:
      if (event.message.infoPtr) {
        LastFinder = &Finder;
        OpenFindDialog(*static_cast<const std::string*>(event.message.infoPtr), &Finder, true);
      }
      break;
    case cmSaveList:
      SaveListAs(*LastFinder);
      break;
    case cmDosShell:
      RunCommandShell(*this);
      break;
    case cmAbout:
      MessageBox(kAboutText, mfInformation | mfOKButton);
      break;
    case cmShellInDir:
      if (event.message.infoPtr)
        RunCommandShell(*this, *static_cast<const std::string*>(event.message.infoPtr));
      break;
    case cmEditFile:
      if (event.message.infoPtr)
        RunEditor(*this, *static_cast<const std::string*>(event.message.infoPtr));
      break;
    default:
      return false;
  }
  return true;
}

void TFinderApp::EventError(TEvent& event) {
  if (event.what == evKeyDown && event.keyDown.keyCode == kbF1) {
    ClearEvent(event);
    ShowHelp();
    return;
  }
  // Inside a dialog (the finder) or a window run above one, the menu's
  // keys and commands work as on the desktop: F10 opens the menu, its
  // items' keys give their commands.
  if (MenuBar && event.what == evKeyDown)
    MenuBar->HandleEvent(event);
  if (MenuBar && event.what == evCommand && event.message.command == cmMenu)
    MenuBar->HandleEvent(event);
  if (event.what == evCommand && ModalViewRuns()) {
    switch (event.message.command) {
      // These end what runs first: Exit ends the program as on the desktop,
      // each dialog closed (the finder keeps its state as at any close);
      // a finder opens in place of the one that runs.
      case cmQuit:
      case cmFindFile:
      case cmFindWithOptions:
      case cmFindMask:
        LeaveModalViews(event);
        ClearEvent(event);
        return;
      default:
        // The others run above what runs.
        if (Command(event)) {
          ClearEvent(event);
          return;
        }
        break;
    }
  }
  TApplication::EventError(event);
}

void TFinderApp::Idle() {
  TApplication::Idle();
  ClockIndicator->Update();
  HeapIndicator->Update();
}
