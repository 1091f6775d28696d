#include "dialogs/help_window.h"

#include <algorithm>
#include <memory>
#include <new>

#include "dialogs/help_view.h"
#include "tv/app/program.h"
#include "tv/views/desktop.h"
#include "tv/views/scroll_bar.h"

namespace {

constexpr int kWidth = 66;

}  // namespace

tv::TRect THelpWindow::BoundsFor(tv::TPoint desk) {
  int width = std::min(kWidth, desk.x);
  int height = std::max(desk.y - 2, 6);
  tv::TRect r(0, 0, width, height);
  r.Move((desk.x - width) / 2, (desk.y - height) / 2);
  return r;
}

THelpWindow::THelpWindow(const tv::TRect& bounds) : TWindow(bounds, "Help", tv::wnNoNumber) {
  // The scroll bar stands on the right side of the frame.
  auto* bar = new tv::TScrollBar(tv::TRect(Size.x - 1, 1, Size.x, Size.y - 1));
  Insert(bar);
  tv::TRect interior = GetExtent();
  interior.Grow(-1, -1);
  View = new THelpView(interior, bar);
  Insert(View);
}

void THelpWindow::HandleEvent(tv::TEvent& event) {
  TWindow::HandleEvent(event);
  bool modal = (State & tv::sfModal) != 0;
  if (event.what == tv::evKeyDown && event.keyDown.keyCode == tv::kbF1) {
    ClearEvent(event);  // the help is already here
  } else if (event.what == tv::evKeyDown && event.keyDown.keyCode == tv::kbEsc) {
    // One is done reading: Esc closes the help as it closes a viewer.
    ClearEvent(event);
    if (modal)
      EndModal(tv::cmCancel);
    else
      Close();
  } else if (event.what == tv::evCommand && event.message.command == tv::cmCancel && modal) {
    // The close icon and the keys that close a window end a modal run so.
    ClearEvent(event);
    EndModal(tv::cmCancel);
  }
}

void THelpWindow::SizeLimits(tv::TPoint& min, tv::TPoint& max) {
  TWindow::SizeLimits(min, max);
  min = {24, 6};
}

void ShowHelp() {
  tv::TDeskTop* desk = tv::TProgram::DeskTop;
  if (!desk)
    return;
  // One help window at a time on the desktop. While a dialog runs, one
  // open behind it cannot take the keys: brought up, it would only hide the
  // dialog. A help of its own runs above the dialog then.
  bool dialogRuns = desk->Current && (desk->Current->State & tv::sfModal);
  tv::TView* open = desk->FirstThat([dialogRuns](tv::TView* v) {
    return dynamic_cast<THelpWindow*>(v) && (!dialogRuns || (v->State & tv::sfModal));
  });
  if (open) {
    if (!(open->State & tv::sfModal))
      open->Select();
    return;
  }
  try {
    auto window = std::make_unique<THelpWindow>(THelpWindow::BoundsFor(desk->Size));
    if (dialogRuns)
      desk->ExecView(window.get());
    else
      desk->Insert(window.release());
  } catch (const std::bad_alloc&) {
    // Out of memory: no help opens; what runs goes on.
  }
}
