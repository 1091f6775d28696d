#pragma once

#include "tv/views/window.h"

class TFileEntry;

// A modeless window at the right of the desktop showing one file: wide
// enough for the longer of its name and directory (20 columns at least, and
// enough for the size line of a file of 10 GB or more),
// movable and closable, neither resizable nor zoomable, and unnumbered.
class TInfoWindow : public tv::TWindow {
 public:
  explicit TInfoWindow(const TFileEntry& entry);

  // F3 views the file, F4 edits it, while the window is active.
  void HandleEvent(tv::TEvent& event) override;

  // The window's bounds for `entry` in the desktop's coordinates; the left
  // edge lies left of the desktop for texts of more than 72 characters.
  static tv::TRect BoundsFor(const TFileEntry& entry);
};
