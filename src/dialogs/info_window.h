#pragma once

#include <string>

#include "tv/views/window.h"

class TFileEntry;

// A modeless window at the right of the desktop showing one file: wide
// enough for the longer of its name and directory in cells (20 columns at
// least, and enough for the size line of a file of 10 GB or more),
// movable and closable, neither resizable nor zoomable, and unnumbered.
// It always opens whole on the desktop: where it would not fit against
// column 80, it moves right up to the desktop's edge and, failing that,
// narrows to the desktop, and its view shortens what it shows.
class TInfoWindow : public tv::TWindow {
 public:
  explicit TInfoWindow(const TFileEntry& entry);

  // F3 views the file, F4 edits it, Esc closes the window, while it is
  // active; run above a dialog, F6 goes back to the dialog.
  void HandleEvent(tv::TEvent& event) override;

  // The window's bounds for `entry` on a desktop `desktopWidth` columns
  // wide and `desktopHeight` rows high, in the desktop's coordinates.
  static tv::TRect BoundsFor(const TFileEntry& entry, int desktopWidth, int desktopHeight = 18);

 private:
  // Where F3 and F4 find the file, taken while the entry is there.
  std::string hostPath_;
};
