#pragma once

#include <string_view>

namespace tv {

class TDisplay;
class TInputSource;

// The program's back ends, installed by the entry point (or a test) before
// the application is built.
void InstallDrivers(TDisplay* display, TInputSource* input);
TDisplay* ActiveDisplay();
TInputSource* ActiveInput();

// The framework's services, switched off and on around a child process that
// owns the terminal. Off: events stop, the terminal is handed back in its
// normal mode. On: the terminal is taken again and the next flush redraws it.
void InitMemory();
void DoneMemory();
void InitVideo();
void DoneVideo();
void InitEvents();
void DoneEvents();
void InitSysError();
void DoneSysError();
// Resizing the program's memory block means nothing here; accepted for the
// callers that do it around a child process.
void SetMemTop(void* top);

// Puts `text` on the terminal's clipboard, through the display.
void CopyToClipboard(std::string_view text);

bool VideoActive();
bool EventsActive();
bool SysErrorActive();

}  // namespace tv
