#include "app/finder_app.h"

#include "app/commands.h"
#include "tv/app/message_box.h"
#include "tv/views/menu_bar.h"
#include "tv/views/status_line.h"

using namespace tv;

// Each line starts with code 3 (centre it); code 13 ends a line.
const char* const kAboutText = "\x03" "Oxlenby\r\x03" "Quarvel\r\x03" "by Zandrik";

TFinderApp::TFinderApp()
    : TApplication(TProgInit{&TFinderApp::InitStatusLine, &TFinderApp::InitMenuBar,
                             &TProgram::InitDeskTop}) {}

TMenuBar* TFinderApp::InitMenuBar(TRect r) {
  r.b.y = r.a.y + 1;
  return new TMenuBar(
      r, NewMenu({
             NewSubMenu("~A~bout", hcNoContext,
                        {NewItem("~A~bout Quarvel...", "", kbNoKey, cmAbout, hcNoContext)}),
             NewSubMenu("~F~ile", hcNoContext,
                        {NewItem("~F~ind File...", "", kbNoKey, cmFindFile, hcNoContext),
                         NewItem("~D~OS shell", "", kbNoKey, cmDosShell, hcNoContext),
                         NewItem("E~x~it", "Alt-X", kbAltX, cmQuit, hcNoContext)}),
         }));
}

TStatusLine* TFinderApp::InitStatusLine(TRect r) {
  r.a.y = r.b.y - 1;
  return new TStatusLine(r, {TStatusDef{0, 0xFFFF,
                                        {{"~Alt-X~ Exit", kbAltX, cmQuit},
                                         {"~F10~ Menu", kbF10, cmMenu}}}});
}

void TFinderApp::HandleEvent(TEvent& event) {
  TApplication::HandleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmFindFile:
      break;
    case cmDosShell:
      break;
    case cmAbout:
      MessageBox(kAboutText, mfInformation | mfOKButton);
      break;
    default:
      return;
  }
  ClearEvent(event);
}

void TFinderApp::Idle() {
  TApplication::Idle();
}
