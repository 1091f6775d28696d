#pragma once

#include <string>

// What the finder keeps from one run to the next beside the mask history:
// whether it was closed zoomed, so that the next one opens so. The file
// holds one line, "zoomed" or "normal"; it is written whole to a new file
// and renamed over the old one. A file that cannot be read or written
// leaves the state for this run only.

// $XDG_STATE_HOME/quarvel/finder (or ~/.local/state/quarvel/finder), in
// the directory of the mask history; "" without a home.
std::string DefaultFinderStatePath();

// Reads the state from `path` and keeps it there from now on; "" keeps it
// in this run only. Only a regular file is read, opened without waiting
// (a FIFO put there cannot hold the program up), and only its first bytes;
// only our own regular file there, or none, is ever replaced.
void UseFinderStateFile(const std::string& path);

// Whether the last finder was closed zoomed.
bool FinderZoomed();
// Notes how the finder was closed, and writes it when it changed; false
// when it could not be written.
bool SetFinderZoomed(bool zoomed);
