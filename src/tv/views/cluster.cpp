/*
 * Shows items one per row and turns arrows, Space, hot keys and clicks into changes of Sel and
 * calls of the virtual Press() and MovedTo(), where subclasses act on Value. A subclass's Draw()
 * hands its icon to DrawMarks(), which asks Mark() about each row. Row y is item y; nothing
 * scrolls.
 */
#include "tv/views/cluster.h"

#include <utility>

#include "tv/core/text.h"
#include "tv/views/group.h"
#include "tv/views/hot_key.h"

namespace tv {

namespace {
// Normal, focused item, hot key, hot key of the focused item, disabled.
constexpr uint8_t kPalette[] = {16, 17, 18, 18, 31};
}  // namespace

TCluster::TCluster(const TRect& bounds, std::vector<std::string> items)
    : TView(bounds), Items(std::move(items)) {
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  // Column 2 is the gap inside an icon such as " [ ] ", where DrawMarks() puts the marker; the
  // text starts after it at column 5.
  SetCursor(2, 0);
  ShowCursor();
}

TPalette TCluster::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

void TCluster::DrawMarks(const char* icon, char32_t marker) {
  uint16_t normal = (State & sfDisabled) ? GetColor(0x0505) : GetColor(0x0301);
  uint16_t focused = (State & sfDisabled) ? GetColor(0x0505) : GetColor(0x0402);
  TDrawBuffer b;
  for (int y = 0; y < Size.y; ++y) {
    uint16_t colors = y == Sel && (State & sfFocused) ? focused : normal;
    b.MoveChar(0, ' ', static_cast<uint8_t>(normal), Size.x);
    if (y < Count()) {
      b.MoveStr(0, icon, static_cast<uint8_t>(normal));
      if (Mark(y))
        b.PutChar(2, marker);
      b.MoveCStr(5, Items[static_cast<size_t>(y)], colors);
    }
    WriteLine(0, y, Size.x, 1, b);
  }
  SetCursor(2, Sel);
}

int TCluster::FindHotKey(const TEvent& event) const {
  for (int i = 0; i < Count(); ++i)
    if (PressesHotKey(*this, event, HotKey(Items[static_cast<size_t>(i)])))
      return i;
  return -1;
}

void TCluster::MoveSel(int item) {
  // Also covers an empty cluster, where Up asks for item -1 and Down for item 0.
  if (item < 0 || item >= Count())
    return;
  Sel = item;
  MovedTo(item);
  DrawView();
}

void TCluster::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!(Options & ofSelectable) || (State & sfDisabled))
    return;
  if (event.what == evMouseDown) {
    TPoint at = MakeLocal(event.mouse.where);
    int item = at.y;
    if (item >= 0 && item < Count()) {
      // Sel is set directly, so MovedTo() is not called; Press() alone acts on the item. A click
      // below the last item changes nothing but is still consumed.
      Sel = item;
      Press(item);
      DrawView();
    }
    ClearEvent(event);
    return;
  }
  if (event.what != evKeyDown)
    return;
  if (State & sfFocused) {
    switch (event.keyDown.keyCode) {
      case kbUp:
        // Wraps round: with 3 items, Up from 0 goes to 2 and Down from 2 to 0.
        MoveSel(Sel > 0 ? Sel - 1 : Count() - 1);
        ClearEvent(event);
        return;
      case kbDown:
        MoveSel(Sel + 1 < Count() ? Sel + 1 : 0);
        ClearEvent(event);
        return;
      case kbSpace:
        Press(Sel);
        DrawView();
        ClearEvent(event);
        return;
      default:
        break;
    }
  }
  // Reached without the focus too, so a hot key can pull the focus here.
  int item = FindHotKey(event);
  if (item >= 0) {
    Focus();
    Sel = item;
    Press(item);
    DrawView();
    ClearEvent(event);
  }
}

void TCluster::SetState(uint16_t flag, bool enable) {
  TView::SetState(flag, enable);
  if (flag & (sfSelected | sfFocused | sfDisabled))
    DrawView();
}

}  // namespace tv
