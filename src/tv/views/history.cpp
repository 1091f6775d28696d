#include "tv/views/history.h"

#include <algorithm>
#include <memory>

#include "tv/core/history_list.h"
#include "tv/views/group.h"
#include "tv/views/input_line.h"
#include "tv/views/scroll_bar.h"

namespace tv {

namespace {

// The icon: its arrow, then its sides (in the owner's palette, the
// history arrow and sides).
constexpr uint8_t kIconPalette[] = {22, 23};
// The window in the owner dialog's palette: frame (passive, active,
// icons), scroll bar (page, controls), list (normal, chosen).
constexpr uint8_t kWindowPalette[] = {19, 19, 21, 24, 25, 19, 20};
// The list in the window's: active, inactive, focused, selected, divider.
constexpr uint8_t kViewerPalette[] = {6, 6, 7, 6, 6};

// Rows of the list that the window shows at most.
constexpr int kListRows = 7;
// The least window: its frame around one text.
constexpr int kLeastWidth = 6;
constexpr int kLeastHeight = 3;

}  // namespace

// --- THistory ----------------------------------------------------------------

THistory::THistory(const TRect& bounds, TInputLine* link, uint8_t historyId)
    : TView(bounds), Link(link), HistoryId(historyId) {
  Options |= ofPostProcess;
  EventMask |= evBroadcast;
}

TPalette THistory::GetPalette() const {
  return TPalette(kIconPalette, sizeof kIconPalette);
}

void THistory::Draw() {
  TDrawBuffer b;
  // The sides in the second colour, the arrow between them in the first.
  b.MoveCStr(0, Size.x >= 3 ? "\u2590~\u2193~\u258C" : "\u2590~\u2193~", GetColor(0x0102));
  WriteLine(0, 0, Size.x, Size.y, b);
}

void THistory::RecordHistory() {
  if (Link)
    HistoryAdd(HistoryId, Link->Data);
}

TRect THistory::DropDownBounds(int rows) const {
  if (!Link || !Owner)
    return {};
  // The list's first row lies on the line's own row, in the frame's gap.
  TRect r = Link->GetBounds();
  r.b.x = std::max(r.b.x, Origin.x + Size.x);
  r.a.x -= 1;
  r.b.x += 1;
  r.a.y -= 1;
  r.b.y += rows;
  // Inside the owner: never over its frame.
  TRect room = Owner->GetExtent();
  if (auto* window = dynamic_cast<const TWindow*>(Owner); window && window->Frame)
    room.Grow(-1, -1);
  r.Intersect(room);
  // And only where the owner shows: within each of its owners (the
  // desktop, the screen), wherever the owner stands.
  for (const TGroup* up = Owner->Owner; up; up = up->Owner)
    r.Intersect(TRect(Owner->MakeLocal(up->MakeGlobal({0, 0})),
                      Owner->MakeLocal(up->MakeGlobal(up->Size))));
  return r;
}

void THistory::Open() {
  if (!Link || !Owner)
    return;
  Link->Focus();
  if (!Link->GetState(sfFocused))
    return;
  // The line's text is offered first, so that it can be taken back, and
  // is kept only once a button is pressed with it.
  std::vector<std::string> items = HistoryChoices(HistoryId, Link->Data);
  bool firstIsCurrent = !Link->Data.empty();
  TRect r = DropDownBounds(std::min(static_cast<int>(items.size()), kListRows));
  if (r.b.y - r.a.y < kLeastHeight || r.b.x - r.a.x < kLeastWidth)
    return;
  auto window = std::make_unique<THistoryWindow>(r, std::move(items), firstIsCurrent);
  // When the owner changes size the list goes where the line goes.
  window->GrowMode = Link->GrowMode & (gfGrowAll | gfGrowRel);
  uint16_t command = Owner->ExecView(window.get());
  if (command == cmOK) {
    Link->SetData(window->GetSelection());
    Link->DrawView();
  }
}

void THistory::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseDown) {
    ClearEvent(event);
    Open();
  } else if (event.what == evKeyDown && event.keyDown.keyCode == kbDown && Link &&
             Link->GetState(sfFocused)) {
    ClearEvent(event);
    Open();
  } else if (event.what == evBroadcast && event.message.command == cmRecordHistory) {
    RecordHistory();
  }
}

// --- THistoryViewer ----------------------------------------------------------

std::vector<std::string> HistoryChoices(uint8_t historyId, const std::string& current) {
  std::vector<std::string> items;
  if (!current.empty())
    items.push_back(current);
  for (const std::string& text : HistoryItems(historyId))
    if (text != current)
      items.push_back(text);
  return items;
}

THistoryViewer::THistoryViewer(const TRect& bounds,
                               TScrollBar* vScrollBar,
                               std::vector<std::string> items,
                               bool firstIsCurrent)
    : TListViewer(bounds, 1, nullptr, vScrollBar), Items(std::move(items)) {
  SetRange(static_cast<int>(Items.size()));
  // After the line's own text, the one before it is the likely choice.
  if (firstIsCurrent && Range > 1)
    FocusItem(1);
}

TPalette THistoryViewer::GetPalette() const {
  return TPalette(kViewerPalette, sizeof kViewerPalette);
}

std::string THistoryViewer::GetText(int item, int) {
  return item >= 0 && item < static_cast<int>(Items.size()) ? Items[static_cast<size_t>(item)]
                                                            : std::string();
}

void THistoryViewer::SelectItem(int) {
  EndModal(cmOK);
}

void THistoryViewer::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter) {
    if (Focused < Range)
      EndModal(cmOK);
    ClearEvent(event);
    return;
  }
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEsc) {
    EndModal(cmCancel);
    ClearEvent(event);
    return;
  }
  TListViewer::HandleEvent(event);
}

// --- THistoryWindow ----------------------------------------------------------

THistoryWindow::THistoryWindow(const TRect& bounds,
                               std::vector<std::string> items,
                               bool firstIsCurrent)
    : TWindow(bounds, "", 0) {
  Flags = wfClose;
  TRect r = GetExtent();
  r.Grow(-1, -1);
  auto* bar = new TScrollBar(TRect(r.b.x, r.a.y, r.b.x + 1, r.b.y));
  Insert(bar);
  Viewer = new THistoryViewer(r, bar, std::move(items), firstIsCurrent);
  Insert(Viewer);
}

TPalette THistoryWindow::GetPalette() const {
  return TPalette(kWindowPalette, sizeof kWindowPalette);
}

void THistoryWindow::HandleEvent(TEvent& event) {
  // A click outside closes the list, as Esc does.
  if (event.what == evMouseDown && !ContainsMouse(event)) {
    EndModal(cmCancel);
    ClearEvent(event);
    return;
  }
  TWindow::HandleEvent(event);
  if (event.what == evCommand && event.message.command == cmClose) {
    EndModal(cmCancel);
    ClearEvent(event);
  }
}

void THistoryWindow::SizeLimits(TPoint& min, TPoint& max) {
  TWindow::SizeLimits(min, max);
  min = {kLeastWidth, kLeastHeight};
}

std::string THistoryWindow::GetSelection() {
  return Viewer ? Viewer->GetText(Viewer->Focused, 255) : std::string();
}

}  // namespace tv
