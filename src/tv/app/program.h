#pragma once

#include <deque>
#include <memory>

#include "tv/app/services_guard.h"
#include "tv/views/group.h"

namespace tv {

class TDeskTop;
class TMenuBar;
class TStatusLine;
class TDisplay;
class TInputSource;

// How a program builds its three standard views; a program that wants its
// own passes its own functions (they take the program's whole extent).
struct TProgInit {
  TStatusLine* (*createStatusLine)(TRect) = nullptr;
  TMenuBar* (*createMenuBar)(TRect) = nullptr;
  TDeskTop* (*createDeskTop)(TRect) = nullptr;
};

// The root of the screen: menu bar, desktop and status line, the event
// loop, and the queue of events put back for later.
class TProgram : public TGroup {
 public:
  explicit TProgram(const TProgInit& init);
  ~TProgram() override;

  static TProgram* Application;
  static TDeskTop* DeskTop;
  static TStatusLine* StatusLine;
  static TMenuBar* MenuBar;

  static TStatusLine* InitStatusLine(TRect r);
  static TMenuBar* InitMenuBar(TRect r);
  static TDeskTop* InitDeskTop(TRect r);

  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;
  void HandleEvent(TEvent& event) override;
  TPalette GetPalette() const override;
  virtual void Idle();
  // Gives back the safety pool so that there is room to say that the heap
  // ran out, and says it; the pool is taken again once memory allows.
  void OutOfMemory() override;
  bool SafetyPoolHeld() const { return safetyPool_ != nullptr; }
  virtual void Run();
  // Lays everything out again for the display's current size.
  void ScreenChanged();
  // Puts a modal view on the desktop (centred when it asks to be) and runs it.
  uint16_t ExecuteDialog(TView* dialog);
  // Draws the whole screen again, sending every cell to the display.
  void Redraw();

  // How long an empty poll may wait: until just after the next second of the
  // wall clock, so idle work such as a clock keeps time without busy polling.
  static int PollTimeoutMs();

 private:
  // Ends the modal view that runs innermost: the program itself (with
  // cmQuit) when no other does, else that view with cmCancel.
  void EndInnermostModal();

  // The services are on from the start of the construction to the end of
  // the destruction, also when building the program fails half way.
  TServicesGuard services_{TServicesGuard::On};
  std::deque<TEvent> pending_;
  std::unique_ptr<char[]> safetyPool_;
  TEvent lastMouse_;
  // An event came since the last idle call: the next poll does not wait.
  bool idleDue_ = true;
};

}  // namespace tv
