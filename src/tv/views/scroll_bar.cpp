#include "tv/views/scroll_bar.h"

#include <algorithm>

#include "tv/views/group.h"

namespace tv {

namespace {

// Page area, arrows, thumb.
constexpr uint8_t kPalette[] = {4, 5, 5};

struct BarChars {
  char32_t back, forward, page, thumb;
};
constexpr BarChars kVertical{0x25B2, 0x25BC, 0x2591, 0x25A0};    // ▲ ▼ ░ ■
constexpr BarChars kHorizontal{0x25C4, 0x25BA, 0x2591, 0x25A0};  // ◄ ► ░ ■

// Lines the mouse wheel moves, in arrow steps.
constexpr int kWheelSteps = 3;

}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  EventMask |= evMouseWheel;
  GrowMode = Vertical() ? gfGrowLoX | gfGrowHiX | gfGrowHiY : gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

TPalette TScrollBar::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

int TScrollBar::Length() const {
  return std::max(Vertical() ? Size.y : Size.x, 3);
}

int TScrollBar::ThumbPos() const {
  int range = Max - Min;
  if (range <= 0)
    return 1;
  long span = Length() - 3;  // the cells the thumb can move over, less one
  return static_cast<int>(((Value - Min) * span + range / 2) / range) + 1;
}

int TScrollBar::ValueAt(int pos) const {
  int span = Length() - 3;
  if (span <= 0)
    return Min;
  pos = std::clamp(pos, 1, span + 1);
  long range = Max - Min;
  return Min + static_cast<int>(((pos - 1) * range + span / 2) / span);
}

void TScrollBar::Draw() {
  const BarChars& c = Vertical() ? kVertical : kHorizontal;
  uint8_t page = static_cast<uint8_t>(GetColor(1));
  uint8_t arrows = static_cast<uint8_t>(GetColor(2));
  uint8_t thumb = static_cast<uint8_t>(GetColor(3));
  int last = Length() - 1;
  TDrawBuffer b;
  b.MoveChar(0, c.back, arrows, 1);
  b.MoveChar(1, c.page, page, last - 1);
  // With nothing to scroll there is no thumb to show.
  if (Max > Min)
    b.MoveChar(ThumbPos(), c.thumb, thumb, 1);
  b.MoveChar(last, c.forward, arrows, 1);
  // A vertical bar is the buffer's cells taken one per row.
  if (Vertical())
    WriteBuf(0, 0, 1, Size.y, b);
  else
    WriteLine(0, 0, Size.x, Size.y, b);
}

int TScrollBar::GetPartCode(TPoint local) const {
  if (!GetExtent().Contains(local))
    return -1;
  int mark = Along(local);
  int pos = ThumbPos();
  int part;
  if (mark == pos && Max > Min)
    part = sbIndicator;
  else if (mark < 1)
    part = sbLeftArrow;
  else if (mark >= Length() - 1)
    part = sbRightArrow;
  else if (mark < pos)
    part = sbPageLeft;
  else
    part = sbPageRight;
  if (part != sbIndicator && Vertical())
    part += sbUpArrow;
  return part;
}

int TScrollBar::ScrollStep(int part) const {
  int step = (part & 2) ? PgStep : ArStep;
  return (part & 1) ? step : -step;
}

void TScrollBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseWheel) {
    int steps = event.mouse.wheel == mwUp ? -kWheelSteps : kWheelSteps;
    SetValue(Value + steps * ArStep);
    ClearEvent(event);
    return;
  }
  if (event.what != evMouseDown)
    return;
  Message(Owner, evBroadcast, cmScrollBarClicked, this);
  int part = GetPartCode(MakeLocal(event.mouse.where));
  if (part == sbIndicator) {
    // The thumb follows the mouse along the bar until the button is let go.
    while (MouseEvent(event, evMouseMove | evMouseAuto))
      SetValue(ValueAt(Along(MakeLocal(event.mouse.where))));
  } else if (part >= 0) {
    // Arrows and page areas repeat while held, as long as the mouse stays on
    // the part it pressed (a page area shrinks as the thumb comes near).
    do {
      if (GetPartCode(MakeLocal(event.mouse.where)) == part)
        SetValue(Value + ScrollStep(part));
    } while (MouseEvent(event, evMouseAuto));
  }
  ClearEvent(event);
}

void TScrollBar::SetParams(int value, int min, int max, int pgStep, int arStep) {
  max = std::max(max, min);
  value = std::clamp(value, min, max);
  bool changed = value != Value;
  bool redraw = changed || min != Min || max != Max;
  Value = value;
  Min = min;
  Max = max;
  PgStep = pgStep;
  ArStep = arStep;
  if (redraw)
    DrawView();
  if (changed)
    Message(Owner, evBroadcast, cmScrollBarChanged, this);
}

void TScrollBar::SetRange(int min, int max) {
  SetParams(Value, min, max, PgStep, ArStep);
}

void TScrollBar::SetValue(int value) {
  SetParams(value, Min, Max, PgStep, ArStep);
}

void TScrollBar::SetStep(int pgStep, int arStep) {
  SetParams(Value, Min, Max, pgStep, arStep);
}

}  // namespace tv
