#pragma once
// The text-mode framework, whose root is TProgram. Its parts, one library
// a folder:
//   core    geometry, events and key codes, cells and the draw buffer,
//           palettes, collections, and the screen: the cells on show and
//           the two back-end interfaces, a display and an input source
//   driver  those back ends: ncursesw with a pure key-sequence decoder for
//           a terminal, headless ones for tests
//   views   TView and TGroup, and the frames, windows, dialogs, controls,
//           menus and status line made of them
//   app     this program, its services (switched off around a child
//           process) and the system-error handler
// How data flows: GetEvent first serves the jobs that run beside the loop
// (tv/core/job.h: a search shows what it has found), then takes an event
// put back with PutEvent, else one from the input source, and runs idle
// work while none comes; the status line sees keys and clicks first. The
// event then goes down the tree of groups: keys and commands to the
// focused chain (with the views that pre- and post-process), mouse events
// to the view under the mouse, broadcasts to every view. Views draw their rows through a
// TDrawBuffer into the screen's cells, and a flush sends only the changed runs of cells to the
// display.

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
  // Ends the modal view that runs innermost (with cmCancel) and puts
  // `event` back, so that the view below gets it next, and so on down to
  // the program itself: a command of the program's own, given inside a
  // dialog or a window above one, closes them first (cmQuit ends all).
  void LeaveModalViews(const TEvent& event);
  // Whether a view other than the program runs modally now.
  bool ModalViewRuns() const;

  // How long an empty poll may wait: until just after the next second of the
  // wall clock, so idle work such as a clock keeps time without busy polling.
  static int PollTimeoutMs();

 private:
  // Ends the modal view that runs innermost: the program itself (with
  // cmQuit) when no other does, else that view with cmCancel.
  void EndInnermostModal();
  // The modal view that runs innermost: the program when no other does.
  TView* InnermostModal() const;

  // The services are on from the start of the construction to the end of
  // the destruction, also when building the program fails half way.
  TServicesGuard services_{TServicesGuard::On};
  std::deque<TEvent> pending_;
  std::unique_ptr<char[]> safetyPool_;
  TEvent lastMouse_;
  // An event came since the last idle call: the next poll does not wait.
  bool idleDue_ = true;
  // The box that says the heap ran out is up.
  bool outOfMemoryShown_ = false;
};

}  // namespace tv
