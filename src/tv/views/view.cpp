#include "tv/views/view.h"

#include <algorithm>
#include <array>
#include <vector>

#include "tv/core/screen.h"
#include "tv/views/group.h"

namespace tv {

namespace {

constexpr uint8_t kShadowAttr = 0x08;
constexpr TPoint kShadowSize{2, 1};

std::vector<TView*>& Graveyard() {
  static std::vector<TView*> views;
  return views;
}

}  // namespace

TView* TView::Root = nullptr;

std::array<TRect, 2> TView::ShadowStrips(const TRect& r) {
  return {TRect(r.b.x, r.a.y + kShadowSize.y, r.b.x + kShadowSize.x, r.b.y + kShadowSize.y),
          TRect(r.a.x + kShadowSize.x, r.b.y, r.b.x, r.b.y + kShadowSize.y)};
}

TRect TView::ShadedBounds() const {
  TRect r = GetBounds();
  if (State & sfShadow)
    r.b += kShadowSize;
  return r;
}

TView::TView(const TRect& bounds) {
  SetBounds(bounds);
}

TView::~TView() {
  if (Owner)
    Owner->Remove(this);
}

// --- Drawing -----------------------------------------------------------------

void TView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(GetColor(1)), Size.x);
  WriteLine(0, 0, Size.x, Size.y, b);
}

void TView::DrawView() {
  if (!Exposed())
    return;
  TScreen::Lock();
  Draw();
  TScreen::Unlock();
  TScreen::Flush();
}

bool TView::Exposed() const {
  if (Size.x <= 0 || Size.y <= 0)
    return false;
  const TView* v = this;
  for (; v->Owner; v = v->Owner)
    if (!(v->State & sfVisible))
      return false;
  return v == Root && (v->State & sfVisible) && (v->State & sfExposed);
}

TPalette TView::GetPalette() const {
  return {};
}

uint8_t TView::MapColor(uint8_t index) const {
  if (index == 0)
    return kErrorAttr;
  for (const TView* v = this; v; v = v->Owner) {
    TPalette p = v->GetPalette();
    if (p.empty())
      continue;
    if (index > p.size())
      return kErrorAttr;
    index = p[index - 1];
    if (index == 0)
      return kErrorAttr;
  }
  return index;
}

uint16_t TView::GetColor(uint16_t color) const {
  uint16_t result = 0;
  if (color >> 8)
    result = static_cast<uint16_t>(MapColor(color >> 8) << 8);
  result |= MapColor(color & 0xFF);
  return result;
}

void TView::RowExposure(TPoint global, int count, int8_t* shown) const {
  std::fill(shown, shown + count, int8_t{0});
  // First the part of the row that every owner's clip lets through: one run
  // of columns [lo, hi), or nothing.
  int lo = std::max(global.x, 0), hi = std::min(global.x + count, TScreen::Width());
  if (global.y < 0 || global.y >= TScreen::Height())
    return;
  const TView* v = this;
  for (; v->Owner && lo < hi; v = v->Owner) {
    const TGroup* g = v->Owner;
    TRect clip = g->Clip();
    TPoint origin = g->MakeGlobal({0, 0});
    clip.Move(origin.x, origin.y);
    if (global.y < clip.a.y || global.y >= clip.b.y)
      return;
    lo = std::max(lo, clip.a.x);
    hi = std::min(hi, clip.b.x);
  }
  if (lo >= hi || v != Root)
    return;
  std::fill(shown + (lo - global.x), shown + (hi - global.x), int8_t{1});
  auto hide = [&](int from, int to, int8_t how) {
    // Screen columns [from, to) of the row; a shadow never shows through a
    // cell that something in front already hides.
    for (int gx = std::max(from, lo); gx < std::min(to, hi); ++gx)
      if (how == 0 || shown[gx - global.x] != 0)
        shown[gx - global.x] = how;
  };
  // Level by level up to the root: every visible view in front of this one
  // (or of its owners) covers or shades.
  for (v = this; v->Owner; v = v->Owner) {
    const TGroup* g = v->Owner;
    TPoint origin = g->MakeGlobal({0, 0});
    int y = global.y - origin.y;
    const auto& subs = g->Subviews();
    auto it = std::find(subs.begin(), subs.end(), v);
    for (++it; it != subs.end(); ++it) {
      const TView* s = *it;
      if (!(s->State & sfVisible))
        continue;
      TRect r = s->GetBounds();
      if (y >= r.a.y && y < r.b.y)
        hide(origin.x + r.a.x, origin.x + r.b.x, 0);
      if (s->State & sfShadow) {
        // At the right from the second row down, and one row below from
        // the third column on.
        if (y >= r.a.y + kShadowSize.y && y < r.b.y + kShadowSize.y)
          hide(origin.x + r.b.x, origin.x + r.b.x + kShadowSize.x, 2);
        if (y >= r.b.y && y < r.b.y + kShadowSize.y)
          hide(origin.x + r.a.x + kShadowSize.x, origin.x + r.b.x, 2);
      }
    }
  }
}

void TView::WriteCells(int x, int y, const TCell* cells, int count) {
  if (y < 0 || y >= Size.y || count <= 0 || !Exposed())
    return;
  // Clip to the view itself and to the screen's columns before the limit of
  // one write below, which then counts only cells that can show.
  int left = MakeGlobal({x, y}).x;  // where cells[0] would go
  int first = std::max({0, -x, -left});
  int last = std::min({count, Size.x - x, TScreen::Width() - left});  // exclusive
  if (first >= last)
    return;
  std::array<int8_t, TDrawBuffer::kMaxWidth> shown{};
  int n = std::min(last - first, TDrawBuffer::kMaxWidth);
  TPoint start = MakeGlobal({x + first, y});
  RowExposure(start, n, shown.data());
  for (int i = 0; i < n; ++i) {
    if (!shown[i])
      continue;
    TCell cell = cells[first + i];
    // Half a wide character is never drawn: its other half is hidden or cut.
    if (cell.ch == kWideTail && (i == 0 || !shown[i - 1] || cells[first + i - 1].ch == kWideTail))
      cell = TCell{' ', cell.attr};
    else if (cell.ch != kWideTail && i + 1 < count - first &&
             cells[first + i + 1].ch == kWideTail && (i + 1 >= n || !shown[i + 1]))
      cell = TCell{' ', cell.attr};
    if (shown[i] == 2)
      cell.attr = kShadowAttr;
    TScreen::At(start.x + i, start.y) = cell;
  }
}

// A write from a draw buffer never reads past its cells, however wide the
// view that asks: what lies beyond is not drawn.
void TView::WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf) {
  // Each row of the buffer follows the previous one: row i starts at i * w.
  for (int row = 0; row < h && row * w < TDrawBuffer::kMaxWidth; ++row)
    WriteCells(x, y + row, buf.Data() + row * w, std::min(w, TDrawBuffer::kMaxWidth - row * w));
}

void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
  for (int row = 0; row < h; ++row)
    WriteCells(x, y + row, buf.Data(), std::min(w, TDrawBuffer::kMaxWidth));
}

void TView::WriteChar(int x, int y, char32_t ch, uint8_t color, int count) {
  if (count <= 0)
    return;
  count = std::min(count, TDrawBuffer::kMaxWidth);
  TDrawBuffer b;
  b.MoveChar(0, ch, MapColor(color), count);
  WriteCells(x, y, b.Data(), count);
}

void TView::WriteStr(int x, int y, std::string_view text, uint8_t color) {
  TDrawBuffer b;
  int n = b.MoveStr(0, text, MapColor(color));
  WriteCells(x, y, b.Data(), n);
}

TView* TView::CursorOwner = nullptr;

void TView::ResetCursor() {
  if (!Root)
    return;
  TView* v = Root;
  while (auto* g = dynamic_cast<TGroup*>(v)) {
    if (!g->Current)
      break;
    v = g->Current;
  }
  if (CursorOwner)
    v = CursorOwner;
  bool visible = false;
  TPoint global;
  if ((CursorOwner || (v->State & sfFocused)) && v->GetExtent().Contains(v->Cursor)) {
    global = v->MakeGlobal(v->Cursor);
    if (v->State & sfCursorVis) {
      int8_t shown = 0;
      v->RowExposure(global, 1, &shown);
      visible = v->Exposed() && shown == 1;
    }
  }
  TScreen::SetCursor(global, visible);
}

// --- Events ------------------------------------------------------------------

void TView::HandleEvent(TEvent& event) {
  if (event.what == evMouseDown && !(State & (sfSelected | sfDisabled)) &&
      (Options & ofSelectable)) {
    Select();
    if (!(Options & ofFirstClick))
      ClearEvent(event);
  }
}

void TView::ClearEvent(TEvent& event) {
  event.what = evNothing;
  event.message.infoPtr = this;
}

void TView::GetEvent(TEvent& event) {
  if (Owner)
    Owner->GetEvent(event);
  else
    event.what = evNothing;
}

void TView::PutEvent(const TEvent& event) {
  if (Owner)
    Owner->PutEvent(event);
}

void TView::PutMessage(uint16_t what, uint16_t command, void* infoPtr) {
  TEvent event;
  event.what = what;
  event.message.command = command;
  event.message.infoPtr = infoPtr;
  PutEvent(event);
}

void TView::EventError(TEvent& event) {
  if (Owner)
    Owner->EventError(event);
}

void TView::OutOfMemory() {
  if (Owner)
    Owner->OutOfMemory();
}

bool TView::MouseEvent(TEvent& event, uint16_t mask) {
  do {
    GetEvent(event);
  } while (!(event.what & (mask | evMouseUp)));
  return event.what != evMouseUp;
}

bool TView::MouseInView(TPoint mouse) const {
  return GetExtent().Contains(MakeLocal(mouse));
}

bool TView::ContainsMouse(const TEvent& event) const {
  return (State & sfVisible) && MouseInView(event.mouse.where);
}

// --- Modal runs --------------------------------------------------------------

uint16_t TView::Execute() {
  return cmCancel;
}

void TView::EndModal(uint16_t command) {
  TView* top = TopView();
  if (top && top != this)
    top->EndModal(command);
}

bool TView::Valid(uint16_t) {
  return true;
}

TView* TView::TopView() {
  TView* v = this;
  while (v && !(v->State & sfModal))
    v = v->Owner;
  return v;
}

// --- State -------------------------------------------------------------------

void TView::SetState(uint16_t flag, bool enable) {
  if (enable)
    State |= flag;
  else
    State &= ~flag;
  if (!Owner)
    return;
  switch (flag) {
    case sfVisible: {
      TScreenLock lock;
      if ((Options & ofSelectable) || Owner->Current == this)
        Owner->ResetCurrent();
      // Only what the view covers or shades changes: what it lets show
      // again when hidden, itself and its shadow when shown.
      if (!enable) {
        Owner->DrawBehind(this, ShadedBounds());
      } else {
        DrawView();
        if (State & sfShadow)
          for (const TRect& strip : ShadowStrips(GetBounds()))
            Owner->DrawBehind(this, strip);
      }
      break;
    }
    case sfShadow: {
      TRect shaded = GetBounds();
      shaded.b += kShadowSize;
      Owner->DrawBehind(this, shaded);
      break;
    }
    case sfFocused:
      Message(Owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
      break;
    default:
      break;
  }
}

void TView::Select() {
  if (!(Options & ofSelectable) || !Owner)
    return;
  if (Options & ofTopSelect)
    MakeFirst();
  else
    Owner->SetCurrent(this, TGroup::normalSelect);
}

void TView::Show() {
  if (!(State & sfVisible))
    SetState(sfVisible, true);
}

void TView::Hide() {
  if (State & sfVisible)
    SetState(sfVisible, false);
}

void TView::Focus() {
  Select();
}

void TView::MakeFirst() {
  if (!Owner)
    return;
  Owner->BringToFront(this);
}

// --- Geometry ----------------------------------------------------------------

TRect TView::GetBounds() const {
  return TRect(Origin, Origin + Size);
}

TRect TView::GetExtent() const {
  return TRect(0, 0, Size.x, Size.y);
}

TRect TView::GetClipRect() const {
  TRect clip = GetBounds();
  if (Owner)
    clip.Intersect(Owner->GetExtent());
  clip.Move(-Origin.x, -Origin.y);
  return clip;
}

void TView::SetBounds(const TRect& bounds) {
  Origin = bounds.a;
  Size = bounds.b - bounds.a;
}

void TView::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  DrawView();
}

namespace {

// Sizes within the limits; where the limits cross (an owner smaller than
// the least size) the least size wins.
void ClampSize(TRect& bounds, TPoint min, TPoint max) {
  bounds.b.x = bounds.a.x + std::max(min.x, std::min(bounds.b.x - bounds.a.x, max.x));
  bounds.b.y = bounds.a.y + std::max(min.y, std::min(bounds.b.y - bounds.a.y, max.y));
}

}  // namespace

void TView::CalcBounds(TRect& bounds, TPoint delta) {
  // The owner already has its new size.
  TPoint now = Owner ? Owner->Size : Size;
  // Growing starts from the bounds the view was given and the owner's size
  // then, not from what the limits made of them: a view squeezed by a small
  // owner gets its own size back when the owner grows again. A move since
  // moves the start with it; a new size is the new start.
  TRect here = GetBounds();
  if (grown_ && here.b - here.a == grownBounds_.b - grownBounds_.a) {
    growFrom_.Move(here.a.x - grownBounds_.a.x, here.a.y - grownBounds_.a.y);
  } else if (!grown_ || here != grownBounds_) {
    growFrom_ = here;
    growOwnerSize_ = now - delta;
  }
  TPoint before = growOwnerSize_;
  TPoint d = now - before;
  bounds = growFrom_;
  auto grow = [&](int& coord, int dd, int was, int is) {
    if ((GrowMode & gfGrowRel) && was > 0)
      coord = (coord * is + was / 2) / was;
    else
      coord += dd;
  };
  if (GrowMode & gfGrowLoX)
    grow(bounds.a.x, d.x, before.x, now.x);
  if (GrowMode & gfGrowHiX)
    grow(bounds.b.x, d.x, before.x, now.x);
  if (GrowMode & gfGrowLoY)
    grow(bounds.a.y, d.y, before.y, now.y);
  if (GrowMode & gfGrowHiY)
    grow(bounds.b.y, d.y, before.y, now.y);
  TPoint min, max;
  SizeLimits(min, max);
  ClampSize(bounds, min, max);
  if (GrowMode & gfKeepWhole)
    bounds = KeepWhole(bounds, growFrom_, before, now, Options);
  grownBounds_ = bounds;
  grown_ = true;
}

TRect TView::KeepWhole(TRect bounds,
                       const TRect& was,
                       TPoint ownerWas,
                       TPoint ownerIs,
                       uint16_t options) {
  TPoint size = bounds.b - bounds.a;
  TPoint wasSize = was.b - was.a;
  // Centred the way an owner centres a view that it takes in.
  if ((options & ofCenterX) && was.a.x == (ownerWas.x - wasSize.x) / 2)
    bounds.a.x = (ownerIs.x - size.x) / 2;
  if ((options & ofCenterY) && was.a.y == (ownerWas.y - wasSize.y) / 2)
    bounds.a.y = (ownerIs.y - size.y) / 2;
  bounds.a.x = std::max(0, std::min(bounds.a.x, ownerIs.x - size.x));
  bounds.a.y = std::max(0, std::min(bounds.a.y, ownerIs.y - size.y));
  bounds.b = bounds.a + size;
  return bounds;
}

void TView::Locate(TRect& bounds) {
  TPoint min, max;
  SizeLimits(min, max);
  ClampSize(bounds, min, max);
  if (bounds == GetBounds())
    return;
  TScreenLock lock;
  TRect was = ShadedBounds();
  ChangeBounds(bounds);
  // The views behind draw what the old place uncovered and what the new
  // shadow falls on.
  if (Owner && (State & sfVisible)) {
    was.Union(ShadedBounds());
    Owner->DrawBehind(this, was);
  }
}

void TView::SizeLimits(TPoint& min, TPoint& max) {
  min = {0, 0};
  if (Owner)
    max = Owner->Size;
  else
    max = {0x7FFF, 0x7FFF};
}

void TView::DragView(TEvent& event, uint8_t mode, TRect& limits, TPoint minSize, TPoint maxSize) {
  auto moveGrow = [&](TPoint p, TPoint s) {
    s.x = std::clamp(s.x, minSize.x, maxSize.x);
    s.y = std::clamp(s.y, minSize.y, maxSize.y);
    p.x = std::min(std::max(p.x, limits.a.x - s.x + 1), limits.b.x - 1);
    p.y = std::min(std::max(p.y, limits.a.y - s.y + 1), limits.b.y - 1);
    if (mode & dmLimitLoX)
      p.x = std::max(p.x, limits.a.x);
    if (mode & dmLimitLoY)
      p.y = std::max(p.y, limits.a.y);
    if (mode & dmLimitHiX)
      p.x = std::min(p.x, limits.b.x - s.x);
    if (mode & dmLimitHiY)
      p.y = std::min(p.y, limits.b.y - s.y);
    TRect r(p, p + s);
    Locate(r);
  };
  SetState(sfDragging, true);
  if (event.what == evMouseDown && Owner) {
    if (mode & dmDragMove) {
      TPoint offset = Origin - Owner->MakeLocal(event.mouse.where);
      do {
        moveGrow(Owner->MakeLocal(event.mouse.where) + offset, Size);
      } while (MouseEvent(event, evMouseMove));
    } else {
      TPoint offset = Size - Owner->MakeLocal(event.mouse.where);
      do {
        moveGrow(Origin, Owner->MakeLocal(event.mouse.where) + offset);
      } while (MouseEvent(event, evMouseMove));
    }
  }
  SetState(sfDragging, false);
}

void TView::GrowTo(int x, int y) {
  TRect r(Origin.x, Origin.y, Origin.x + x, Origin.y + y);
  Locate(r);
}

void TView::MoveTo(int x, int y) {
  TRect r(x, y, x + Size.x, y + Size.y);
  Locate(r);
}

TPoint TView::MakeGlobal(TPoint local) const {
  for (const TView* v = this; v; v = v->Owner)
    local += v->Origin;
  return local;
}

TPoint TView::MakeLocal(TPoint global) const {
  for (const TView* v = this; v; v = v->Owner)
    global -= v->Origin;
  return global;
}

// --- Cursor ------------------------------------------------------------------

void TView::SetCursor(int x, int y) {
  Cursor = {x, y};
}

void TView::ShowCursor() {
  State |= sfCursorVis;
}

void TView::HideCursor() {
  State &= ~sfCursorVis;
}

void TView::NormalCursor() {
  State &= ~sfCursorIns;
}

void TView::BlockCursor() {
  State |= sfCursorIns;
}

uint16_t TView::GetHelpCtx() {
  return (State & sfDragging) ? hcDragging : HelpCtx;
}

// --- Free functions ----------------------------------------------------------

void* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr) {
  if (!receiver)
    return nullptr;
  TEvent event;
  event.what = what;
  event.message.command = command;
  event.message.infoPtr = infoPtr;
  receiver->HandleEvent(event);
  return event.what == evNothing ? event.message.infoPtr : nullptr;
}

void Destroy(TView* view) {
  if (!view)
    return;
  if (view->Owner)
    view->Owner->Remove(view);
  Graveyard().push_back(view);
}

void CollectGarbage() {
  std::vector<TView*> views;
  views.swap(Graveyard());
  for (TView* v : views)
    delete v;
}

}  // namespace tv
