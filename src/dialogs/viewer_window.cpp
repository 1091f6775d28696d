#include "dialogs/viewer_window.h"

#include <utility>

#include "dialogs/file_pager.h"
#include "dialogs/file_viewer.h"
#include "tv/views/scroll_bar.h"

using namespace tv;

TViewerWindow::TViewerWindow(const TRect& bounds,
                             std::string title,
                             std::unique_ptr<TFilePager> pager)
    : TWindow(bounds, std::move(title), wnNoNumber) {
  // The bars lie on the frame, as in any scrolling window.
  auto* vBar = new TScrollBar(TRect(Size.x - 1, 1, Size.x, Size.y - 1));
  Insert(vBar);
  auto* hBar = new TScrollBar(TRect(2, Size.y - 1, Size.x - 2, Size.y));
  Insert(hBar);
  TRect interior = GetExtent();
  interior.Grow(-1, -1);
  Viewer = new TFileViewer(interior, hBar, vBar, std::move(pager));
  Insert(Viewer);
}

void TViewerWindow::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  bool modal = (State & sfModal) != 0;
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEsc) {
    ClearEvent(event);
    if (modal)
      EndModal(cmCancel);
    else
      Close();
  } else if (event.what == evCommand && event.message.command == cmCancel && modal) {
    // The close icon and the keys that close a window end a modal run so.
    ClearEvent(event);
    EndModal(cmCancel);
  }
}
