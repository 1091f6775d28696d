/*
 * Draws a push button and turns clicks, its hot key, Space and the cmDefault broadcast into calls
 * of Press(), which sends Command. A disabled button acts on none of them. AmDefault passes
 * between buttons through broadcasts to their owner: a button without bfDefault takes the role
 * while focused, and the bfDefault one gives it up until the release.
 */
#include "tv/views/button.h"

#include <utility>

#include "tv/core/text.h"
#include "tv/views/group.h"
#include "tv/views/hot_key.h"

namespace tv {

namespace {

// Normal, default and selected text, disabled text, short-cuts (normal,
// default, selected) and the shadow.
constexpr uint8_t kPalette[] = {10, 11, 12, 13, 14, 14, 14, 15};

constexpr char32_t kShadowRight = 0x2584;   // lower half block
constexpr char32_t kShadowBottom = 0x2580;  // upper half block
constexpr char32_t kFullBlock = 0x2588;

}  // namespace

TButton::TButton(const TRect& bounds, std::string title, uint16_t command, uint8_t flags)
    : TView(bounds),
      Title(std::move(title)),
      Command(command),
      Flags(flags),
      AmDefault(flags & bfDefault) {
  // Pre- and post-processing bring keys here while another view has the focus, which the hot key
  // needs. TGroup delivers only the kinds in EventMask, so cmDefault and the grab messages need
  // evBroadcast.
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
}

TPalette TButton::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

char32_t TButton::HotKey() const {
  return tv::HotKey(Title);
}

void TButton::Draw() {
  DrawState(false);
}

void TButton::DrawState(bool down) {
  uint16_t colors;
  // The low byte picks the text and face colour, the high byte the short-cut's: 0x0703 is selected
  // text (3) with short-cut 7. Disabled wins over selected, and selected over default.
  if (State & sfDisabled)
    colors = GetColor(0x0404);
  else if (State & sfSelected)
    colors = GetColor(0x0703);
  else if (AmDefault)
    colors = GetColor(0x0602);
  else
    colors = GetColor(0x0501);
  uint8_t shadow = static_cast<uint8_t>(GetColor(8));
  int faceWidth = Size.x - 1;
  int face = down ? 1 : 0;  // a pressed face moves onto its shadow
  int titleRow = (Size.y - 2) / 2;

  TDrawBuffer b;
  for (int y = 0; y < Size.y - 1; ++y) {
    b.MoveChar(0, ' ', shadow, Size.x);
    b.MoveChar(face, ' ', static_cast<uint8_t>(colors), faceWidth);
    if (y == titleRow) {
      // Centres the title on the face: with Size.x 12 the face is 11 wide, so a title of 4 starts
      // at 3. A title wider than the face gives a negative x, taken as 0 below.
      int x = (Flags & bfLeftJust) ? 1 : (faceWidth - CStrLen(Title)) / 2;
      b.MoveCStr(face + (x < 0 ? 0 : x), Title, colors);
    }
    if (!down)
      b.MoveChar(faceWidth, y == 0 ? kShadowRight : kFullBlock, shadow, 1);
    WriteLine(0, y, Size.x, 1, b);
  }
  b.MoveChar(0, ' ', shadow, Size.x);
  if (!down)
    b.MoveChar(1, kShadowBottom, shadow, Size.x - 1);
  WriteLine(0, Size.y - 1, Size.x, 1, b);
}

void TButton::HandleEvent(TEvent& event) {
  TRect clickRect = GetExtent();
  // Column 0, the last column and the shadow row do not count as the face: a 10 by 2 button takes
  // clicks at x 1 to 8, y 0.
  clickRect.a.x++;
  clickRect.b.x--;
  clickRect.b.y--;

  if (event.what == evMouseDown) {
    if (!clickRect.Contains(MakeLocal(event.mouse.where))) {
      ClearEvent(event);
      return;
    }
  }
  TView::HandleEvent(event);

  switch (event.what) {
    case evMouseDown: {
      if (State & sfDisabled)
        break;
      bool down = false;
      // Pressed while the mouse stays on the face; acts when let go there.
      do {
        // The first pass tests the press itself, so the button shows as pressed before any
        // movement; later passes redraw only when the mouse crosses the edge.
        bool inside = clickRect.Contains(MakeLocal(event.mouse.where));
        if (inside != down) {
          down = inside;
          DrawState(down);
        }
      } while (MouseEvent(event, evMouseMove | evMouseAuto));
      if (down) {
        DrawState(false);
        Press();
      }
      ClearEvent(event);
      break;
    }
    case evKeyDown: {
      bool byHotKey = PressesHotKey(*this, event, HotKey());
      uint16_t key = event.keyDown.keyCode;
      bool bySpace = (State & sfFocused) && key == kbSpace;
      if ((byHotKey || bySpace) && !(State & sfDisabled)) {
        Press();
        ClearEvent(event);
      }
      break;
    }
    case evBroadcast:
      switch (event.message.command) {
        case cmDefault:
          if (AmDefault && !(State & sfDisabled)) {
            Press();
            ClearEvent(event);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          if (Flags & bfDefault) {
            // Only the bfDefault button listens: another button's grab clears its role, the
            // release gives it back.
            AmDefault = event.message.command == cmReleaseDefault;
            DrawView();
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void TButton::SetState(uint16_t flag, bool enable) {
  TView::SetState(flag, enable);
  if (flag & (sfSelected | sfActive))
    DrawView();
  if (flag & sfFocused)
    MakeDefault(enable);
}

void TButton::MakeDefault(bool enable) {
  if (Flags & bfDefault)
    return;
  // TGroup::SetCurrent() unfocuses the old view first, so moving between two plain buttons sends
  // release, then grab, and the bfDefault button ends without the role.
  Message(Owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  AmDefault = enable;
  DrawView();
}

void TButton::Press() {
  Message(Owner, evBroadcast, cmRecordHistory, nullptr);
  if (Flags & bfBroadcast) {
    Message(Owner, evBroadcast, Command, this);
  } else {
    PutMessage(evCommand, Command, this);
  }
}

}  // namespace tv
