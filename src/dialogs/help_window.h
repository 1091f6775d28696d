#pragma once

#include "tv/views/window.h"

class THelpView;

// The help window: the keys, how masks match, the drives and the
// environment, scrolled by the keys, the wheel and its scroll bar. An
// ordinary window on the desktop: movable, resizable, zoomable, closable
// (by its icon and by Esc), unnumbered.
class THelpWindow : public tv::TWindow {
 public:
  explicit THelpWindow(const tv::TRect& bounds);

  void HandleEvent(tv::TEvent& event) override;
  void SizeLimits(tv::TPoint& min, tv::TPoint& max) override;

  // Centred on a desktop of `desk` cells: 66 columns wide (less on a
  // narrower desktop), all rows but one above and one below.
  static tv::TRect BoundsFor(tv::TPoint desk);

  THelpView* View = nullptr;
};

// Opens the help. With no dialog running it opens on the desktop beside
// the other windows, or brings up the one already open; while a dialog
// runs it runs above it until closed, and the dialog goes on.
void ShowHelp();
