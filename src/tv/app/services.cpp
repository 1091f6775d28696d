#include "tv/app/services.h"

#include "tv/core/screen.h"
#include "tv/driver/display.h"
#include "tv/driver/input.h"

namespace tv {

namespace {
TDisplay* gDisplay = nullptr;
TInputSource* gInput = nullptr;
bool gVideo = false;
bool gEvents = false;
bool gSysError = false;
}  // namespace

void InstallDrivers(TDisplay* display, TInputSource* input) {
  gDisplay = display;
  gInput = input;
}

TDisplay* ActiveDisplay() {
  return gDisplay;
}

TInputSource* ActiveInput() {
  return gInput;
}

void InitMemory() {}
void DoneMemory() {}
void SetMemTop(void*) {}

void InitVideo() {
  if (gVideo)
    return;
  if (gDisplay) {
    gDisplay->Resume();
    TScreen::Attach(gDisplay);
  }
  TScreen::Invalidate();
  gVideo = true;
}

void DoneVideo() {
  if (!gVideo)
    return;
  // Nothing may reach the terminal while it is handed back.
  TScreen::Attach(nullptr);
  if (gDisplay)
    gDisplay->Suspend();
  gVideo = false;
}

void InitEvents() {
  if (gEvents)
    return;
  if (gInput)
    gInput->Resume();
  gEvents = true;
}

void DoneEvents() {
  if (!gEvents)
    return;
  if (gInput)
    gInput->Suspend();
  gEvents = false;
}

void InitSysError() {
  gSysError = true;
}

void DoneSysError() {
  gSysError = false;
}

bool VideoActive() {
  return gVideo;
}

bool EventsActive() {
  return gEvents;
}

bool SysErrorActive() {
  return gSysError;
}

}  // namespace tv
