#include "dialogs/info_window.h"

#include <algorithm>

#include "dialogs/file_action_keys.h"
#include "dialogs/info_view.h"
#include "search/order/file_entry.h"
#include "tv/app/program.h"
#include "tv/core/text.h"
#include "tv/views/desktop.h"

namespace {

// The window's home: against column 80, rows 2 to 17 of the desktop.
constexpr int kRight = 80;
constexpr int kTop = 2;
constexpr int kBottom = 18;

}  // namespace

tv::TRect TInfoWindow::BoundsFor(const TFileEntry& entry, int desktopWidth, int desktopHeight) {
  int m =
      std::max(tv::TextWidth(std::string(entry.Dir())), tv::TextWidth(std::string(entry.Name())));
  m = std::max(m, 20);
  // Sizes of 10 GB and more make the size line longer than 20 columns
  // allow: the window widens so that it shows whole (the view's text starts
  // at column 4 of its m + 6).
  m = std::max(m, static_cast<int>(TInfoView::SizeText(entry.Size).size()) - 2);
  int width = std::min(m + 8, std::max(desktopWidth, 0));
  int right = std::min(std::max(kRight, width), desktopWidth);
  // A desktop too low for the home rows moves the window up, so that its
  // bottom frame stays on the screen too.
  int height = std::min(kBottom - kTop, std::max(desktopHeight, 0));
  int top = std::min(kTop, std::max(desktopHeight, 0) - height);
  return tv::TRect(right - width, top, right, top + height);
}

TInfoWindow::TInfoWindow(const TFileEntry& entry)
    : TWindow(tv::TProgram::DeskTop
                  ? BoundsFor(entry, tv::TProgram::DeskTop->Size.x, tv::TProgram::DeskTop->Size.y)
                  : BoundsFor(entry, kRight, kBottom),
              "Information",
              tv::wnNoNumber),
      hostPath_(HostPathOf(entry)) {
  Flags = tv::wfMove | tv::wfClose;
  // Its size is its file's, as a dialog's is: a resized terminal keeps it
  // whole on the screen rather than scaling it, which cut off its lines.
  GrowMode = tv::gfKeepWhole;
  tv::TRect interior = GetExtent();
  interior.Grow(-1, -1);
  Insert(new TInfoView(interior, entry));
  // The hidden cursor, which a screen reader follows, on the file's name
  // rather than on the frame's corner.
  SetCursor(interior.a.x + 4, interior.a.y + 2);
}

void TInfoWindow::HandleEvent(tv::TEvent& event) {
  bool modal = (State & tv::sfModal) != 0;
  // Above a dialog, a click beside the window goes back to the dialog,
  // which gets the click.
  if (modal && event.what == tv::evMouseDown && !MouseInView(event.mouse.where)) {
    PutEvent(event);
    ClearEvent(event);
    EndModal(tv::cmNext);
    return;
  }
  TWindow::HandleEvent(event);
  // Above a dialog, the close icon ends the run (and the window).
  if (modal && event.what == tv::evCommand && event.message.command == tv::cmCancel) {
    ClearEvent(event);
    EndModal(tv::cmCancel);
    return;
  }
  if (event.what != tv::evKeyDown)
    return;
  // The window only shows a file: Esc is done with it, as the close icon is.
  if (event.keyDown.keyCode == tv::kbEsc) {
    ClearEvent(event);
    if (modal)
      EndModal(tv::cmCancel);
    else
      Close();
    return;
  }
  // Above a dialog, F6 goes back to it and leaves the window standing.
  if (event.keyDown.keyCode == tv::kbF6 && modal) {
    ClearEvent(event);
    EndModal(tv::cmNext);
    return;
  }
  for (tv::TView* view : Subviews()) {
    if (auto* info = dynamic_cast<TInfoView*>(view)) {
      if (FileActionKey(event.keyDown.keyCode, hostPath_, info->Name.Text(), this))
        ClearEvent(event);
      return;
    }
  }
}
