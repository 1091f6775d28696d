/*
 * Shows numbered items in one or more columns and keeps the focus, the top item and the vertical
 * scroll bar in step. Derived classes supply texts through GetText and the count through SetRange,
 * as TListBox does. Moves by key, wheel, mouse or vertical bar end in FocusItem, which stores the
 * focus, scrolls, sets the bar and draws. FocusItemNum first clamps an index that may lie outside
 * the list.
 */
#include "tv/views/list_viewer.h"

#include <algorithm>

#include "tv/core/text.h"
#include "tv/views/group.h"
#include "tv/views/scroll_bar.h"

namespace tv {

namespace {

// Active, inactive, focused, selected, divider.
constexpr uint8_t kPalette[] = {26, 26, 27, 28, 29};

constexpr char32_t kDivider = 0x2502;  // │
constexpr int kWheelLines = 3;

}  // namespace

TListViewer::TListViewer(const TRect& bounds,
                         int numCols,
                         TScrollBar* hScrollBar,
                         TScrollBar* vScrollBar)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), NumCols(std::max(numCols, 1)) {
  Options |= ofFirstClick | ofSelectable;
  EventMask |= evBroadcast | evMouseWheel;
  UpdateSteps();
}

void TListViewer::UpdateSteps() {
  if (VScrollBar) {
    int pgStep = NumCols == 1 ? std::max(Size.y - 1, 1) : PageSize();
    // With several columns an arrow step is Size.y items, one whole column, so the focus keeps its
    // row.
    int arStep = NumCols == 1 ? 1 : Size.y;
    VScrollBar->SetStep(pgStep, arStep);
  }
  if (HScrollBar)
    HScrollBar->SetStep(std::max(Size.x / NumCols, 1), 1);
}

TPalette TListViewer::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

std::string TListViewer::GetText(int, int) {
  return {};
}

bool TListViewer::IsSelected(int item) {
  return item == Focused;
}

void TListViewer::SelectItem(int) {
  Message(Owner, evBroadcast, cmListItemSelected, this);
}

void TListViewer::Draw() {
  bool active = (State & (sfSelected | sfActive)) == (sfSelected | sfActive);
  uint8_t normal = static_cast<uint8_t>(GetColor(active ? 1 : 2));
  uint8_t focusedColor = static_cast<uint8_t>(GetColor(3));
  uint8_t selected = static_cast<uint8_t>(GetColor(4));
  uint8_t divider = static_cast<uint8_t>(GetColor(5));
  int indent = HScrollBar ? HScrollBar->Value : 0;
  int colWidth = ColWidth();
  // The text of a column runs from its second cell up to its divider; the
  // last column's divider falls just past the right edge.
  int textWidth = colWidth - 2;
  for (int y = 0; y < Size.y; ++y) {
    TDrawBuffer b;
    for (int col = 0; col < NumCols; ++col) {
      // Items run down each column before the next one starts: with 5 rows and TopItem 10, row 2
      // of column 1 shows item 5 + 2 + 10 = 17.
      int item = col * Size.y + y + TopItem;
      int x = col * colWidth;
      uint8_t color = normal;
      if (item < Range) {
        // While the list is inactive, the focused item falls through to IsSelected and is drawn in
        // the selected colour.
        if (active && item == Focused) {
          color = focusedColor;
          SetCursor(x + 1, y);
        } else if (IsSelected(item)) {
          color = selected;
        }
      }
      b.MoveChar(x, ' ', color, colWidth);
      if (item < Range) {
        // The text must reach past the cells scrolled off at the left: for 10 cells at indent 4,
        // GetText is asked for 14 and the first 4 are skipped.
        std::string text = GetText(item, textWidth + indent);
        size_t skip = PrefixForWidth(text, indent);
        b.MoveStr(x + 1, std::string_view(text).substr(skip), color, textWidth);
      }
      b.MoveChar(x + colWidth - 1, kDivider, divider, 1);
    }
    WriteLine(0, y, Size.x, 1, b);
  }
}

// Gives -1 outside the rows and columns. Over blank rows after the last item the result can be
// Range or more, so callers test both ends.
int TListViewer::ItemAt(TPoint local) const {
  if (local.x < 0 || local.y < 0 || local.y >= Size.y)
    return -1;
  int col = local.x / ColWidth();
  if (col >= NumCols)
    return -1;
  return TopItem + col * Size.y + local.y;
}

// Takes `item` unchecked, so callers must keep it within the list. With several columns TopItem
// moves by whole columns: for 3 columns of 5 rows, going down to item 17 gives 17 - 2 - 10 = 5,
// and the columns start at 5, 10 and 15.
void TListViewer::FocusItem(int item) {
  Focused = item;
  // Scroll just far enough to bring the line into view (with no rows
  // showing, there is no page to scroll).
  if (Size.y > 0 && item < TopItem)
    TopItem = NumCols == 1 ? item : item - item % Size.y;
  else if (Size.y > 0 && item >= TopItem + PageSize())
    TopItem = NumCols == 1 ? item - Size.y + 1 : item - item % Size.y - Size.y * (NumCols - 1);
  TopItem = std::max(TopItem, 0);
  // The scroll bar tells us of its change in turn; by then nothing differs.
  if (VScrollBar)
    VScrollBar->SetValue(item);
  DrawView();
}

void TListViewer::FocusItemNum(int item) {
  if (Range <= 0)
    return;
  FocusItem(std::clamp(item, 0, Range - 1));
}

void TListViewer::SetRange(int range) {
  Range = std::max(range, 0);
  // The focus is cut to the new range first, because the top item is then fitted around it. An
  // empty list ends with Focused 0 and Range 0, which is why Focused < Range is tested before
  // SelectItem.
  if (Focused >= Range)
    Focused = std::max(Range - 1, 0);
  if (TopItem > Focused)
    TopItem = Focused;
  if (Focused >= TopItem + PageSize())
    TopItem = Focused - PageSize() + 1;
  TopItem = std::max(TopItem, 0);
  if (VScrollBar)
    VScrollBar->SetParams(Focused, 0, std::max(Range - 1, 0), VScrollBar->PgStep,
                          VScrollBar->ArStep);
  DrawView();
}

void TListViewer::Wheel(int lines) {
  if (Range <= 0)
    return;
  // The page moves under the focus: the focused line keeps its row while the
  // list can still scroll.
  int maxTop = std::max(Range - PageSize(), 0);
  // TopItem moves first, so that FocusItem finds the line in view and does not scroll again: from
  // top 4 and focus 6, three lines down give 7 and 9, still row 2.
  TopItem = std::clamp(TopItem + lines, 0, maxTop);
  FocusItemNum(Focused + lines);
}

void TListViewer::TrackMouse(TEvent& event) {
  // Kept now, because MouseEvent overwrites `event` during the drag.
  bool doubleClick = event.mouse.doubleClick;
  int pressed = ItemAt(MakeLocal(event.mouse.where));
  bool onLine = pressed >= 0 && pressed < Range;
  if (onLine && pressed != Focused)
    FocusItem(pressed);
  // A drag moves the focus over the lines; held above or below the list, it
  // scrolls one line per tick.
  while (MouseEvent(event, evMouseMove | evMouseAuto)) {
    TPoint local = MakeLocal(event.mouse.where);
    if (MouseInView(event.mouse.where)) {
      int item = ItemAt(local);
      if (item >= 0 && item < Range && item != Focused)
        FocusItem(item);
    } else if (event.what == evMouseAuto && NumCols == 1) {
      if (local.y < 0)
        FocusItemNum(Focused - 1);
      else if (local.y >= Size.y)
        FocusItemNum(Focused + 1);
    }
  }
  if (doubleClick && onLine && Focused < Range)
    SelectItem(Focused);
}

// The new index may lie outside the list, since FocusItemNum clamps it. False leaves the key
// uncleared for other views, as for Left and Right in a single column.
bool TListViewer::HandleKey(uint16_t keyCode) {
  int item;
  switch (keyCode) {
    case kbUp:
      item = Focused - 1;
      break;
    case kbDown:
      item = Focused + 1;
      break;
    case kbLeft:
      if (NumCols == 1)
        return false;
      item = Focused - Size.y;
      break;
    case kbRight:
      if (NumCols == 1)
        return false;
      item = Focused + Size.y;
      break;
    case kbPgUp:
      item = Focused - PageSize();
      break;
    case kbPgDn:
      item = Focused + PageSize();
      break;
    case kbHome:
      item = TopItem;
      break;
    case kbEnd:
      item = TopItem + PageSize() - 1;
      break;
    case kbCtrlPgUp:
    case kbCtrlHome:
      item = 0;
      break;
    case kbCtrlPgDn:
    case kbCtrlEnd:
      item = Range - 1;
      break;
    default:
      return false;
  }
  FocusItemNum(item);
  return true;
}

void TListViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.what) {
    case evMouseDown:
      TrackMouse(event);
      ClearEvent(event);
      break;
    case evMouseWheel:
      Wheel(event.mouse.wheel == mwUp ? -kWheelLines : kWheelLines);
      ClearEvent(event);
      break;
    case evKeyDown:
      if (event.keyDown.keyCode == kbSpace) {
        if (Focused < Range)
          SelectItem(Focused);
        ClearEvent(event);
      } else if (HandleKey(event.keyDown.keyCode)) {
        ClearEvent(event);
      }
      break;
    case evBroadcast:
      if (!(Options & ofSelectable))
        break;
      if (event.message.command == cmScrollBarClicked &&
          (event.message.infoPtr == HScrollBar || event.message.infoPtr == VScrollBar)) {
        Focus();
      } else if (event.message.command == cmScrollBarChanged) {
        // The vertical bar's value is the focused item; the horizontal one's is the indent that
        // Draw reads, so drawing again is enough.
        if (VScrollBar && event.message.infoPtr == VScrollBar)
          FocusItemNum(VScrollBar->Value);
        else if (HScrollBar && event.message.infoPtr == HScrollBar)
          DrawView();
      }
      break;
    default:
      break;
  }
}

void TListViewer::SetState(uint16_t flag, bool enable) {
  TView::SetState(flag, enable);
  if (flag & (sfSelected | sfActive | sfFocused))
    DrawView();
  // The scroll bars belong to the list: they show while it does.
  if (flag & (sfSelected | sfActive | sfVisible)) {
    for (TScrollBar* bar : {HScrollBar, VScrollBar}) {
      if (!bar)
        continue;
      if (GetState(sfVisible))
        bar->Show();
      else
        bar->Hide();
    }
  }
}

void TListViewer::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  // The steps depend on Size, so they are worked out after the base class has taken the new
  // bounds.
  UpdateSteps();
}

}  // namespace tv
