/*
 * Draws a window's border and turns mouse presses on it into posted cmClose or cmZoom commands, or
 * into a drag of the window. Flags, number and title are read from the owning TWindow on each use;
 * with another kind of owner the frame is a plain border that ignores clicks. Its own sfActive and
 * sfDragging, passed down by the group, pick the line style and whether icons show. Draw(),
 * OnIcon() and HandleEvent() must agree on the icon columns.
 */
#include "tv/views/frame.h"

#include <algorithm>

#include "tv/core/text.h"
#include "tv/views/window.h"

namespace tv {

namespace {

// Passive frame, passive title, active frame, active title, icons.
constexpr uint8_t kPalette[] = {1, 1, 2, 2, 3};

struct FrameChars {
  char32_t topLeft, top, topRight, side, bottomLeft, bottomRight;
};
constexpr FrameChars kDouble{0x2554, 0x2550, 0x2557, 0x2551, 0x255A, 0x255D};
constexpr FrameChars kSingle{0x250C, 0x2500, 0x2510, 0x2502, 0x2514, 0x2518};

constexpr char32_t kCloseMark = 0x25A0;  // the square inside [ ]
constexpr char32_t kZoomMark = 0x2191;   // the arrow inside [ ]

}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask |= evBroadcast;
}

TPalette TFrame::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

void TFrame::Draw() {
  auto* window = dynamic_cast<TWindow*>(Owner);
  uint8_t flags = window ? window->Flags : 0;
  bool active = State & sfActive;
  bool dragging = State & sfDragging;
  // Double lines mark the active window at rest; an inactive or dragged one gets single lines.
  const FrameChars& fc = (active && !dragging) ? kDouble : kSingle;
  uint8_t frameAttr, titleAttr;
  if (dragging) {
    frameAttr = titleAttr = static_cast<uint8_t>(GetColor(5));
  } else if (active) {
    frameAttr = static_cast<uint8_t>(GetColor(3));
    titleAttr = static_cast<uint8_t>(GetColor(4));
  } else {
    frameAttr = static_cast<uint8_t>(GetColor(1));
    titleAttr = static_cast<uint8_t>(GetColor(2));
  }
  uint8_t iconAttr = static_cast<uint8_t>(GetColor(5));
  int w = Size.x;

  TDrawBuffer b;
  // Top row: corners, title, icons.
  b.MoveChar(0, fc.top, frameAttr, w);
  b.PutChar(0, fc.topLeft);
  b.PutChar(w - 1, fc.topRight);
  if (window) {
    // The title and a blank either side stay clear of the icons and of
    // the frame line right after them.
    int room = w - 12;
    // Only numbers of one digit are shown. At width 40 with a zoom icon the room drops from 28 to
    // 24 and the digit stands at column 33, just past the blank that ends a full title at 32.
    if (window->Number != wnNoNumber && window->Number < 10) {
      room -= 4;
      int x = w - ((flags & wfZoom) ? 7 : 3);
      b.PutChar(x, static_cast<char32_t>('0' + window->Number));
    }
    // A narrow window makes room negative, so GetTitle() is given at least 0.
    std::string title = window->GetTitle(std::max(room, 0));
    if (room > 0 && !title.empty()) {
      // Room counts screen columns while resize() counts bytes, so PrefixForWidth() gives the
      // length to keep.
      title.resize(PrefixForWidth(title, room));
      int tw = TextWidth(title);
      // The title is at most w - 12 wide, so x is at least 6 and the blank before it stays right
      // of the close icon at columns 2 to 4.
      int x = (w - tw) / 2;
      b.MoveChar(x - 1, ' ', titleAttr, 1);
      b.MoveStr(x, title, titleAttr);
      b.MoveChar(x + tw, ' ', titleAttr, 1);
    }
    if (active && !dragging) {
      if (flags & wfClose) {
        b.MoveStr(kCloseIconX, "[", frameAttr);
        b.MoveChar(kCloseIconX + 1, kCloseMark, iconAttr, 1);
        b.MoveStr(kCloseIconX + 2, "]", frameAttr);
      }
      if (flags & wfZoom) {
        b.MoveStr(w - 5, "[", frameAttr);
        b.MoveChar(w - 4, kZoomMark, iconAttr, 1);
        b.MoveStr(w - 3, "]", frameAttr);
      }
    }
  }
  WriteLine(0, 0, w, 1, b);

  // The sides, with the inside blank.
  TDrawBuffer side;
  // Blanks the whole inside as well, so the views in front of the frame must be drawn after it.
  side.MoveChar(0, ' ', frameAttr, w);
  side.PutChar(0, fc.side);
  side.PutChar(w - 1, fc.side);
  WriteLine(0, 1, w, Size.y - 2, side);

  // Bottom row, with the resize corner of a window that can grow.
  TDrawBuffer bottom;
  bottom.MoveChar(0, fc.top, frameAttr, w);
  bottom.PutChar(0, fc.bottomLeft);
  bottom.PutChar(w - 1, fc.bottomRight);
  if (active && !dragging && (flags & wfGrow)) {
    // Single-line characters in the icon colour set the handle apart from the double border; they
    // cover the two columns HandleEvent() accepts for resizing.
    bottom.MoveChar(w - 2, kSingle.top, iconAttr, 1);
    bottom.MoveChar(w - 1, kSingle.bottomRight, iconAttr, 1);
  }
  WriteLine(0, Size.y - 1, w, 1, bottom);
}

bool TFrame::OnIcon(TPoint local) const {
  auto* window = dynamic_cast<const TWindow*>(Owner);
  if (!window || local.y != 0)
    return false;
  // The same columns as in HandleEvent(), but without its sfActive test. At width 40 the zoom icon
  // takes columns 35 to 37.
  bool onClose = (window->Flags & wfClose) && local.x >= kCloseIconX &&
                 local.x < kCloseIconX + kCloseIconWidth;
  bool onZoom = (window->Flags & wfZoom) && local.x >= Size.x - 5 && local.x < Size.x - 2;
  return onClose || onZoom;
}

void TFrame::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  auto* window = dynamic_cast<TWindow*>(Owner);
  if (!window || event.what != evMouseDown)
    return;
  TPoint mouse = MakeLocal(event.mouse.where);
  uint8_t flags = window->Flags;
  // A drag is bounded by the area of the window's owner, or by an empty rectangle when it has
  // none.
  TRect limits = window->Owner ? window->Owner->GetExtent() : TRect(0, 0, 0, 0);
  TPoint min, max;
  window->SizeLimits(min, max);

  if (mouse.y == 0) {
    bool onClose = (flags & wfClose) && (State & sfActive) && mouse.x >= kCloseIconX &&
                   mouse.x < kCloseIconX + kCloseIconWidth;
    bool onZoom =
        (flags & wfZoom) && (State & sfActive) && mouse.x >= Size.x - 5 && mouse.x < Size.x - 2;
    if (onClose || onZoom) {
      // The icon acts only when the button is let go over it.
      int left = onClose ? kCloseIconX : Size.x - 5;
      TRect icon(left, 0, left + 3, 1);
      // The empty loop uses up movements until the button is released; event then holds the place
      // of the release, which the test below needs.
      while (MouseEvent(event, evMouseMove | evMouseAuto)) {
      }
      if (icon.Contains(MakeLocal(event.mouse.where)))
        PutMessage(evCommand, onClose ? cmClose : cmZoom, window);
      ClearEvent(event);
      return;
    }
    // Reached only when no icon was hit. It must come before the move, or the second click of a
    // double click would start a drag.
    if ((flags & wfZoom) && event.mouse.doubleClick) {
      PutMessage(evCommand, cmZoom, window);
      ClearEvent(event);
      return;
    }
    if (flags & wfMove) {
      // The window is dragged, not the frame, which follows as its subview. Its DragMode is kept
      // and only the kind of drag is added.
      window->DragView(event, window->DragMode | dmDragMove, limits, min, max);
      ClearEvent(event);
    }
  } else if ((flags & wfGrow) && (State & sfActive) && mouse.y == Size.y - 1 &&
             mouse.x >= Size.x - 2) {
    // Only the last two columns of the bottom row resize, and only in an active window, where the
    // corner is drawn.
    window->DragView(event, window->DragMode | dmDragGrow, limits, min, max);
    ClearEvent(event);
  }
}

void TFrame::SetState(uint16_t flag, bool enable) {
  TView::SetState(flag, enable);
  // Both flags change the line style, the colours and whether the icons show.
  if (flag & (sfActive | sfDragging))
    DrawView();
}

}  // namespace tv
