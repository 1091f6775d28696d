#pragma once

class TFileEntry;

namespace tv {
class TView;
struct TEvent;
}  // namespace tv

// Opens a new Information window for `entry` in front of the desktop's
// views. From a view on the desktop itself it returns at once (the window
// is not run modally); from a view inside a dialog that runs (the finder),
// the window is the active one above it until Esc or its close icon
// closes it, or F6 goes back to the dialog and leaves it standing. The
// window keeps its own copy of the entry's data.
void ShowFileInfo(const TFileEntry& entry, tv::TView* from = nullptr);

// Makes active again an Information window that stands in front of the
// dialog `below`, which runs: the frontmost, or with `click` the one under
// the mouse, which then gets the click. False when there is none.
bool RunFileInfoAbove(tv::TView* below, const tv::TEvent* click = nullptr);
