#include "tv/views/window.h"

#include <memory>
#include <utility>

#include "tv/core/screen.h"
#include "tv/core/text.h"
#include "tv/views/frame.h"

namespace tv {

namespace {
constexpr uint8_t kBlue[] = {8, 9, 10, 11, 12, 13, 14, 15};
constexpr uint8_t kCyan[] = {16, 17, 18, 19, 20, 21, 22, 23};
constexpr uint8_t kGray[] = {24, 25, 26, 27, 28, 29, 30, 31};
}  // namespace

TWindow::TWindow(const TRect& bounds, std::string title, int number)
    : TGroup(bounds), Number(number), Title(std::move(title)) {
  State |= sfShadow;
  // A click on an inactive window both brings it up and reaches the frame,
  // so that one motion drags it by its title (but see HandleEvent).
  Options |= ofSelectable | ofTopSelect | ofFirstClick;
  GrowMode = gfGrowAll | gfGrowRel;
  ZoomRect = GetBounds();
  // Owned here until the window holds it, so that running out of heap on
  // the way loses nothing.
  auto frame = std::make_unique<TFrame>(GetExtent());
  Insert(frame.get());
  Frame = frame.release();
}

void TWindow::Close() {
  if (Valid(cmClose))
    Destroy(this);
}

std::string TWindow::GetTitle(int maxSize) const {
  if (maxSize <= 0)
    return {};
  return CutToWidth(Title, maxSize);
}

void TWindow::SetTitle(std::string title) {
  Title = std::move(title);
  if (Frame)
    Frame->DrawView();
}

TPalette TWindow::GetPalette() const {
  switch (Palette) {
    case wpCyanWindow:
      return TPalette(kCyan, sizeof kCyan);
    case wpGrayWindow:
      return TPalette(kGray, sizeof kGray);
    default:
      return TPalette(kBlue, sizeof kBlue);
  }
}

void TWindow::HandleEvent(TEvent& event) {
  // The click that brings a passive window up only selects it where its
  // frame's icons stand: a passive frame does not show them, so the click
  // is not meant for them.
  if (event.what == evMouseDown && !(State & sfSelected) && Frame &&
      Frame->OnIcon(Frame->MakeLocal(event.mouse.where))) {
    Select();
    ClearEvent(event);
    return;
  }
  TGroup::HandleEvent(event);
  // Alt+F3 (and Ctrl+F4, as elsewhere) does what the close icon does.
  if (event.what == evKeyDown &&
      (event.keyDown.keyCode == kbAltF3 || event.keyDown.keyCode == kbCtrlF4) &&
      (Flags & wfClose)) {
    event.what = evCommand;
    event.message.command = cmClose;
    event.message.infoPtr = this;
  }
  if (event.what == evCommand) {
    bool forMe = event.message.infoPtr == nullptr || event.message.infoPtr == this;
    switch (event.message.command) {
      case cmClose:
        if ((Flags & wfClose) && forMe) {
          ClearEvent(event);
          if (State & sfModal) {
            PutMessage(evCommand, cmCancel);
          } else {
            Close();
          }
        }
        break;
      case cmZoom:
        if ((Flags & wfZoom) && forMe) {
          Zoom();
          ClearEvent(event);
        }
        break;
      default:
        break;
    }
  } else if (event.what == evKeyDown) {
    if (event.keyDown.keyCode == kbTab) {
      FocusNext(false);
      ClearEvent(event);
    } else if (event.keyDown.keyCode == kbShiftTab) {
      FocusNext(true);
      ClearEvent(event);
    }
  } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum) {
    if (reinterpret_cast<intptr_t>(event.message.infoPtr) == Number && Number != wnNoNumber &&
        (Options & ofSelectable)) {
      Select();
      ClearEvent(event);
    }
  }
}

void TWindow::SetState(uint16_t flag, bool enable) {
  TGroup::SetState(flag, enable);
  if (flag == sfSelected)
    SetState(sfActive, enable);
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
  TView::SizeLimits(min, max);
  min = {16, 6};
}

void TWindow::Zoom() {
  TPoint min, max;
  SizeLimits(min, max);
  if (Size != max) {
    ZoomRect = GetBounds();
    TRect r({0, 0}, max);
    Locate(r);
  } else {
    TRect r = ZoomRect;
    Locate(r);
  }
}

}  // namespace tv
