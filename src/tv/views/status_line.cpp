#include "tv/views/status_line.h"

#include <utility>
#include <vector>

#include "tv/core/text.h"

namespace tv {

namespace {
// Normal, disabled, short-cut, selected, selected disabled, selected short-cut.
constexpr uint8_t kPalette[] = {2, 3, 4, 5, 6, 7};

// `text`, with its ~ marks unless `plain`, in `cells`: where it is longer,
// its start and its end with "…" between them, so that both what it tells
// and how it ends (the key to press) show.
std::string CutMarked(std::string_view text, int cells, bool plain = false) {
  if ((plain ? TextWidth(text) : CStrLen(text)) <= cells)
    return std::string(text);
  if (cells <= 0)
    return "";
  // The runs between the marks; every second one is marked.
  std::vector<std::string_view> runs;
  for (size_t start = 0;;) {
    size_t tilde = plain ? std::string_view::npos : text.find('~', start);
    runs.push_back(text.substr(start, tilde == std::string_view::npos ? tilde : tilde - start));
    if (tilde == std::string_view::npos)
      break;
    start = tilde + 1;
  }
  int tailCells = (cells - 1) / 2;
  int headCells = cells - 1 - tailCells;
  std::string head;
  size_t last = 0;  // the run the head ends in
  for (int left = headCells; last < runs.size(); ++last) {
    std::string part = CutToWidth(runs[last], left);
    left -= TextWidth(part);
    head += part;
    if (part.size() < runs[last].size() || last + 1 == runs.size())
      break;
    head += '~';
  }
  if (last % 2 == 1)
    head += '~';  // the ellipsis unmarked
  std::string tail;
  size_t first = runs.size();  // the run the tail starts in
  for (int left = tailCells; first-- > 0;) {
    std::string_view run = runs[first];
    // The longest end of the run that fits, from the start of a character.
    size_t from = 0;
    while (from < run.size() && TextWidth(run.substr(from)) > left)
      for (++from; from < run.size() && (static_cast<unsigned char>(run[from]) & 0xC0) == 0x80;)
        ++from;
    tail.insert(0, run.substr(from));
    left -= TextWidth(run.substr(from));
    if (from > 0 || first == 0)
      break;
    tail.insert(0, "~");
  }
  if (first % 2 == 1)
    tail.insert(0, "~");
  return head + "\u2026" + tail;
}

}  // namespace

TStatusLine::TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs)
    : TView(bounds), defs_(std::move(defs)) {
  Options |= ofPreProcess;
  EventMask |= evBroadcast;
  GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  FindItems();
}

TPalette TStatusLine::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

const std::vector<TStatusItem>& TStatusLine::Items() const {
  static const std::vector<TStatusItem> kNone;
  return def_ ? def_->items : kNone;
}

void TStatusLine::FindItems() {
  def_ = nullptr;
  for (const TStatusDef& def : defs_) {
    if (helpCtx_ >= def.min && helpCtx_ <= def.max) {
      def_ = &def;
      return;
    }
  }
}

std::vector<TStatusLine::TPlace> TStatusLine::Places() const {
  std::vector<TPlace> places;
  std::vector<const TStatusItem*> shown;
  for (const TStatusItem& item : Items())
    if (!item.text.empty())
      shown.push_back(&item);
  // The first `most` items; fewer than all, the last one after them.
  auto layOut = [&](int gap, size_t most) {
    places.clear();
    std::vector<const TStatusItem*> some(shown.begin(), shown.begin() + static_cast<long>(most));
    if (most < shown.size())
      some.push_back(shown.back());
    int x = 1;
    for (const TStatusItem* itemPtr : some) {
      const TStatusItem& item = *itemPtr;
      int width = CStrLen(item.text);
      // Two blanks apart, each item a blank either side; or one apart.
      if (gap == 2)
        places.push_back({&item, x, x + width + 2, x + 1});
      else
        places.push_back({&item, x, x + width, x});
      x += width + gap;
    }
    return places.empty() ? 1 : places.back().to;
  };
  int end = layOut(2, shown.size());
  if (!def_ || !def_->fit)
    return places;
  // The room up to the views over the line's end, and the hint's whole
  // width after a bar.
  int room = Size.x - 1 - HintMargin;
  if (!hint_.empty())
    room -= CStrLen(hint_) + 2;
  if (end <= room)
    return places;
  for (size_t most = shown.size();; --most) {
    // One blank apart, a hint's bar stands one after the last key.
    end = layOut(1, most) + (hint_.empty() || places.empty() ? 0 : 1);
    if (end <= room)
      return places;
    if (most == 0) {
      places.clear();
      return places;
    }
  }
}

int TStatusLine::HintStart() const {
  std::vector<TPlace> places = Places();
  if (places.empty())
    return 1;
  bool tight = places.back().text == places.back().from;
  return places.back().to + (tight ? 1 : 0);
}

void TStatusLine::Draw() {
  DrawSelect(nullptr);
}

void TStatusLine::DrawSelect(const TStatusItem* selected) {
  uint16_t normal = GetColor(0x0301);
  uint16_t select = GetColor(0x0604);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(normal), Size.x);
  for (const TPlace& place : Places()) {
    int width = CStrLen(place.item->text);
    if (place.text + width >= Size.x)
      continue;
    uint16_t color = place.item == selected ? select : normal;
    b.MoveChar(place.from, ' ', static_cast<uint8_t>(color), place.to - place.from);
    b.MoveCStr(place.text, place.item->text, color);
  }
  int x = HintStart();
  int room = Size.x - 1 - HintMargin - (x + 2);
  if (!hint_.empty() && room > 0) {
    b.MoveStr(x, "\u2502 ", static_cast<uint8_t>(normal));
    if (hintPlain_)
      b.MoveStr(x + 2, CutMarked(hint_, room, true), static_cast<uint8_t>(normal));
    else
      b.MoveCStr(x + 2, CutMarked(hint_, room), normal);
  }
  WriteLine(0, 0, Size.x, 1, b);
}

const TStatusItem* TStatusLine::ItemMouseIsIn(TPoint mouse) const {
  if (mouse.y != 0)
    return nullptr;
  for (const TPlace& place : Places())
    if (mouse.x >= place.from && mouse.x < place.to)
      return place.item;
  return nullptr;
}

void TStatusLine::SetHint(std::string hint, bool untilInput) {
  ShowHint(std::move(hint), untilInput, false);
}

void TStatusLine::SetPlainHint(std::string text, bool untilInput) {
  ShowHint(std::move(text), untilInput, true);
}

void TStatusLine::ShowHint(std::string hint, bool untilInput, bool plain) {
  hintUntilInput_ = untilInput && !hint.empty();
  if (hint == hint_ && plain == hintPlain_)
    return;
  hint_ = std::move(hint);
  hintPlain_ = plain;
  DrawView();
}

void TStatusLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (hintUntilInput_ && (event.what & (evKeyDown | evMouseDown)))
    SetHint("");
  switch (event.what) {
    case evMouseDown: {
      const TStatusItem* item = nullptr;
      // The item under the mouse lights up; it acts when let go over it.
      do {
        const TStatusItem* now = ItemMouseIsIn(MakeLocal(event.mouse.where));
        if (now != item) {
          item = now;
          DrawSelect(item);
        }
      } while (MouseEvent(event, evMouseMove | evMouseAuto));
      if (item && item->command) {
        PutMessage(evCommand, item->command);
      } else if (item && item->keyCode) {
        TEvent key;
        key.what = evKeyDown;
        key.keyDown.keyCode = item->keyCode;
        PutEvent(key);
      }
      ClearEvent(event);
      DrawView();
      break;
    }
    case evKeyDown:
      for (const TStatusItem& item : Items()) {
        if (item.keyCode && item.keyCode == event.keyDown.keyCode && item.command) {
          event.what = evCommand;
          event.message.command = item.command;
          event.message.infoPtr = nullptr;
          return;
        }
      }
      break;
    case evBroadcast:
      if (event.message.command == cmCommandSetChanged)
        DrawView();
      break;
    default:
      break;
  }
}

void TStatusLine::Update() {
  TView* top = TopView();
  uint16_t h = top ? top->GetHelpCtx() : hcNoContext;
  if (h != helpCtx_ || !def_) {
    helpCtx_ = h;
    FindItems();
    DrawView();
  }
}

}  // namespace tv
