/*
 * Keeps the input source and an on/off flag each for video, events and system errors, while
 * TScreen holds the display. The Init and Done calls change these flags, and TServicesGuard reads
 * them to know which state to restore. Drivers must be installed before the services go on, or
 * there is nothing to resume.
 */
#include "tv/app/services.h"

#include "tv/core/display.h"
#include "tv/core/input.h"
#include "tv/core/screen.h"

namespace tv {

namespace {
TInputSource* gInput = nullptr;
bool gVideo = false;
bool gEvents = false;
bool gSysError = false;
}  // namespace

void InstallDrivers(TDisplay* display, TInputSource* input) {
  TScreen::Install(display);
  gInput = input;
}

TDisplay* ActiveDisplay() {
  return TScreen::Display();
}

TInputSource* ActiveInput() {
  return gInput;
}

void CopyToClipboard(std::string_view text) {
  if (TDisplay* display = ActiveDisplay())
    display->SetClipboard(text);
}

void InitMemory() {}
void DoneMemory() {}
void SetMemTop(void*) {}

void InitVideo() {
  // Already on: a repeated call must not resume the display twice.
  if (gVideo)
    return;
  if (TDisplay* display = TScreen::Display())
    display->Resume();
  TScreen::Attach();
  TScreen::Invalidate();
  // Set last, so that video still counts as off if Resume throws.
  gVideo = true;
}

void DoneVideo() {
  if (!gVideo)
    return;
  // Nothing may reach the terminal while it is handed back.
  TScreen::Detach();
  if (TDisplay* display = TScreen::Display())
    display->Suspend();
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
