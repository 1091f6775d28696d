#include "app/finder_app.h"

#include "app/clock_indicator.h"
#include "app/commands.h"
#include "app/dos_shell.h"
#include "app/heap_indicator.h"
#include "app/run_editor.h"
#include "dialogs/edit_file.h"
#include "dialogs/help_window.h"
#include "finder/find_dialog.h"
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

TFinderApp::TFinderApp()
    : TApplication(TProgInit{&TFinderApp::InitStatusLine, &TFinderApp::InitMenuBar,
                             &TProgram::InitDeskTop}) {
  RegisterFinder();

  // The clock: the last 9 columns of the top row, following the right edge.
  TRect r = GetExtent();
  r.a.x = r.b.x - 9;
  r.b.y = 1;
  ClockIndicator = new TClockIndicator(r);
  ClockIndicator->GrowMode = gfGrowLoX | gfGrowHiX;
  Insert(ClockIndicator);

  // The free heap: 9 columns of the bottom row, one short of the right edge,
  // following the bottom right corner.
  r = GetExtent();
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
  return new TStatusLine(
      r,
      {TStatusDef{0, 0xFFFF, {{"~Alt-X~ Exit", kbAltX, cmQuit}, {"~F10~ Menu", kbF10, cmMenu}}}});
}

void TFinderApp::HandleEvent(TEvent& event) {
  TApplication::HandleEvent(event);
  if (event.what != evCommand)
    return;
  switch (event.message.command) {
    case cmFindFile:
      OpenFindDialog("*.txt", &Finder);
      break;
    case cmFindWithOptions:
      OpenFindWithOptions(OptionsFinder);
      break;
    case cmFindMask:
      if (event.message.infoPtr)
        OpenFindDialog(*static_cast<const std::string*>(event.message.infoPtr), &Finder, true);
      break;
    case cmSaveList:
      SaveListAs(Finder);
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
      return;
  }
  ClearEvent(event);
}

void TFinderApp::EventError(TEvent& event) {
  if (event.what == evKeyDown && event.keyDown.keyCode == kbF1) {
    ClearEvent(event);
    ShowHelp();
    return;
  }
  TApplication::EventError(event);
}

void TFinderApp::Idle() {
  TApplication::Idle();
  ClockIndicator->Update();
  HeapIndicator->Update();
}
