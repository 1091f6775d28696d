#include "tv/views/window.h"

#include <algorithm>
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
  GrowMode = gfGrowAll | gfGrowRel | gfKeepWhole;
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
  // Alt+F3 (and Ctrl+F4, as elsewhere) does what the close icon does, F5
  // what the zoom icon does.
  if (event.what == evKeyDown &&
      (event.keyDown.keyCode == kbAltF3 || event.keyDown.keyCode == kbCtrlF4) &&
      (Flags & wfClose)) {
    event.what = evCommand;
    event.message.command = cmClose;
    event.message.infoPtr = this;
  } else if (event.what == evKeyDown && event.keyDown.keyCode == kbF5 && (Flags & wfZoom)) {
    event.what = evCommand;
    event.message.command = cmZoom;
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

bool TWindow::Zoomed() {
  // Filling its owner by a zoom, and not moved since; or as large as it
  // may be, however it got there.
  if (zoomed_ && GetBounds() == zoomedBounds_)
    return true;
  TPoint min, max;
  SizeLimits(min, max);
  return Owner && Size == max;
}

void TWindow::Zoom() {
  if (!Owner)
    return;
  if (!Zoomed()) {
    ZoomRect = GetBounds();
    zoomOwnerSize_ = Owner->Size;
    TPoint min, max;
    SizeLimits(min, max);
    TRect r({0, 0}, max);
    Locate(r);
    zoomed_ = true;
    zoomedBounds_ = GetBounds();
  } else {
    // Back where it was, whole on the owner as it is now (and centred again
    // if it was centred then).
    zoomed_ = false;
    TRect r = KeepWhole(ZoomRect, ZoomRect, zoomOwnerSize_, Owner->Size, Options);
    Locate(r);
  }
}

void TWindow::CalcBounds(TRect& bounds, TPoint delta) {
  bool zoomed = Owner && ((zoomed_ && GetBounds() == zoomedBounds_) || Size == Owner->Size - delta);
  TView::CalcBounds(bounds, delta);
  if (!zoomed)
    return;
  // A zoomed window goes on filling its owner, even one smaller than the
  // window's least size.
  TPoint min, max;
  SizeLimits(min, max);
  bounds = TRect({0, 0}, {std::max(min.x, max.x), std::max(min.y, max.y)});
  zoomed_ = true;
  zoomedBounds_ = bounds;
}

}  // namespace tv
