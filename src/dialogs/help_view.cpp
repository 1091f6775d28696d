/*
 * Shows the laid-out help in a scrolling view. LayOut breaks the help into Lines for the current
 * width, and Draw paints the rows from TopLine on. Keys, wheel and scroll bar all end in ScrollTo,
 * which keeps TopLine in range, moves the bar and redraws. The bar's change comes back as a
 * broadcast, and HandleEvent scrolls for it only when the value differs from TopLine. A resize
 * lays everything out anew, so ChangeBounds notes the reading place first and restores it
 * afterwards.
 */
#include "dialogs/help_view.h"

#include <algorithm>

#include "tv/views/scroll_bar.h"

namespace {

// Text, then headings (the window's bright frame colour).
constexpr uint8_t kPalette[] = {6, 2};
constexpr int kWheelLines = 3;
// One blank column at each side of the text.
constexpr int kMargin = 1;

}  // namespace

THelpView::THelpView(const tv::TRect& bounds, tv::TScrollBar* vScrollBar)
    : TView(bounds), VScrollBar(vScrollBar) {
  Options |= tv::ofSelectable | tv::ofFirstClick;
  EventMask |= tv::evBroadcast | tv::evMouseWheel;
  GrowMode = tv::gfGrowHiX | tv::gfGrowHiY;
  LayOut();
}

tv::TPalette THelpView::GetPalette() const {
  return tv::TPalette(kPalette, sizeof kPalette);
}

void THelpView::LayOut() {
  Lines = LayOutHelp(HelpBlocks(), kHelpWindow, Size.x - 2 * kMargin);
  if (VScrollBar)
    VScrollBar->SetParams(TopLine, 0, MaxTop(), std::max(Size.y - 1, 1), 1);
  ScrollTo(TopLine);
}

int THelpView::MaxTop() const {
  // With 50 lines in 20 rows the last top is 30; a text shorter than the view gives 0, which keeps
  // the range in ScrollTo valid.
  return std::max(static_cast<int>(Lines.size()) - Size.y, 0);
}

void THelpView::ScrollTo(int line) {
  TopLine = std::clamp(line, 0, MaxTop());
  // The scroll bar tells us of its change in turn; by then nothing differs.
  if (VScrollBar)
    VScrollBar->SetValue(TopLine);
  DrawView();
}

void THelpView::Draw() {
  uint8_t normal = static_cast<uint8_t>(GetColor(1));
  uint8_t heading = static_cast<uint8_t>(GetColor(2));
  for (int y = 0; y < Size.y; ++y) {
    tv::TDrawBuffer b;
    b.MoveChar(0, ' ', normal, Size.x);
    int i = TopLine + y;
    if (i >= 0 && static_cast<size_t>(i) < Lines.size()) {
      const THelpLine& line = Lines[static_cast<size_t>(i)];
      b.MoveStr(kMargin, line.Text, line.Heading ? heading : normal, Size.x - 2 * kMargin);
    }
    WriteLine(0, y, Size.x, 1, b);
  }
}

bool THelpView::HandleKey(uint16_t keyCode) {
  // One line of the old page stays in sight.
  int page = std::max(Size.y - 1, 1);
  switch (keyCode) {
    case tv::kbUp:
      ScrollTo(TopLine - 1);
      return true;
    case tv::kbDown:
      ScrollTo(TopLine + 1);
      return true;
    case tv::kbPgUp:
      ScrollTo(TopLine - page);
      return true;
    case tv::kbPgDn:
      ScrollTo(TopLine + page);
      return true;
    case tv::kbHome:
    case tv::kbCtrlHome:
    case tv::kbCtrlPgUp:
      ScrollTo(0);
      return true;
    case tv::kbEnd:
    case tv::kbCtrlEnd:
    case tv::kbCtrlPgDn:
      ScrollTo(MaxTop());
      return true;
    default:
      return false;
  }
}

void THelpView::HandleEvent(tv::TEvent& event) {
  TView::HandleEvent(event);
  switch (event.what) {
    case tv::evKeyDown:
      if (HandleKey(event.keyDown.keyCode))
        ClearEvent(event);
      break;
    case tv::evMouseWheel:
      ScrollTo(TopLine + (event.mouse.wheel == tv::mwUp ? -kWheelLines : kWheelLines));
      ClearEvent(event);
      break;
    case tv::evBroadcast:
      if (VScrollBar && event.message.infoPtr == VScrollBar) {
        if (event.message.command == tv::cmScrollBarChanged && VScrollBar->Value != TopLine)
          ScrollTo(VScrollBar->Value);
        else if (event.message.command == tv::cmScrollBarClicked)
          Focus();
      }
      break;
    default:
      break;
  }
}

void THelpView::ChangeBounds(const tv::TRect& bounds) {
  // The place being read, kept across the new layout: the heading above the
  // top line and how many lines below it; the end of the text stays the end.
  int heading = -1;
  int below = TopLine;
  for (int i = 0; i <= TopLine && i < static_cast<int>(Lines.size()); ++i) {
    if (Lines[static_cast<size_t>(i)].Heading) {
      ++heading;
      below = TopLine - i;
    }
  }
  // Worked out before the bounds change, as MaxTop depends on the old height and lines. At top 0 a
  // text that fits whole does not count as at its end, so it stays at its start when the window
  // shrinks.
  bool atEnd = TopLine > 0 && TopLine == MaxTop();
  TView::ChangeBounds(bounds);
  LayOut();
  int top = below;
  if (heading >= 0) {
    int seen = -1;
    for (size_t i = 0; i < Lines.size(); ++i) {
      if (!Lines[i].Heading)
        continue;
      if (++seen == heading) {
        top = static_cast<int>(i) + below;
      } else if (seen == heading + 1) {
        // No further than the section reaches.
        top = std::min(top, static_cast<int>(i) - 1);
        break;
      }
    }
  }
  ScrollTo(atEnd ? MaxTop() : top);
}
