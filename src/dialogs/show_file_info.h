#pragma once

class TFileEntry;

// Opens a new Information window for `entry` in front of the desktop's
// views and returns at once (the window is not run modally). The window
// keeps its own copy of the entry's data.
void ShowFileInfo(const TFileEntry& entry);
