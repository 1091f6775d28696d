/*
 * A group with a patterned background at the back, which rotates its windows on F6, Shift+F6,
 * cmNext and cmPrev. The subviews see each event first, so the desktop acts only on what they
 * leave.
 */
#include "tv/views/desktop.h"

#include <algorithm>

#include "tv/views/background.h"

namespace tv {

namespace {
// The classic shaded pattern.
constexpr char32_t kPattern = 0x2592;
}  // namespace

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Background = new TBackground(GetExtent(), kPattern);
  // Inserted first, so later insertions land in front of it, and it marks the back for
  // SelectNextWindow(). The group deletes it.
  Insert(Background);
}

void TDeskTop::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.what == evKeyDown) {
    if (event.keyDown.keyCode == kbF6 || event.keyDown.keyCode == kbShiftF6) {
      SelectNextWindow(event.keyDown.keyCode == kbF6);
      ClearEvent(event);
    }
  } else if (event.what == evCommand &&
             (event.message.command == cmNext || event.message.command == cmPrev)) {
    SelectNextWindow(event.message.command == cmNext);
    ClearEvent(event);
  }
}

void TDeskTop::SelectNextWindow(bool forwards) {
  // Never past a modal view: it keeps the input until it ends.
  if (Current && (Current->State & sfModal))
    return;
  auto selectable = [](const TView* v) {
    return (v->State & sfVisible) && (v->Options & ofSelectable) && !(v->State & sfDisabled);
  };
  if (forwards) {
    // Subviews run from back to front, so the first match is the backmost window.
    auto it = std::find_if(Subviews().begin(), Subviews().end(), selectable);
    if (it != Subviews().end() && *it != Current)
      (*it)->Select();
  } else if (Current && selectable(Current)) {
    // PutInFrontOf() also picks a new current view: A B C, with C in front, becomes C A B with B
    // current.
    PutInFrontOf(Current, Background);
  }
}

}  // namespace tv
