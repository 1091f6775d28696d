#include "tv/views/status_line.h"

#include <utility>
#include <vector>

#include "tv/core/text.h"

namespace tv {

namespace {
// Normal, disabled, short-cut, selected, selected disabled, selected short-cut.
constexpr uint8_t kPalette[] = {2, 3, 4, 5, 6, 7};

// A hint as runs of text, every second one marked as a key: the plain text
// leads the first run, and each ~ of the keys begins the next run.
std::vector<std::string> HintRuns(std::string_view text, std::string_view keys) {
  std::vector<std::string> runs{std::string(text)};
  for (size_t start = 0;;) {
    size_t tilde = keys.find('~', start);
    runs.back() += keys.substr(start, tilde == std::string_view::npos ? tilde : tilde - start);
    if (tilde == std::string_view::npos)
      break;
    runs.emplace_back();
    start = tilde + 1;
  }
  return runs;
}

int RunsWidth(const std::vector<std::string>& runs) {
  int width = 0;
  for (const std::string& run : runs)
    width += TextWidth(run);
  return width;
}

// The runs in `cells`: where they are wider, their start and their end
// with "…" between them, so that both what the hint tells and how it ends
// (the key to press) show. Every second run stays marked; the ellipsis is
// not.
std::vector<std::string> CutRuns(const std::vector<std::string>& runs, int cells) {
  if (RunsWidth(runs) <= cells)
    return runs;
  if (cells <= 0)
    return {};
  int tailCells = (cells - 1) / 2;
  int headCells = cells - 1 - tailCells;
  std::vector<std::string> out;
  size_t last = 0;  // the run the head ends in
  for (int left = headCells; last < runs.size(); ++last) {
    std::string part = CutToWidth(runs[last], left);
    left -= TextWidth(part);
    bool cut = part.size() < runs[last].size();
    out.push_back(std::move(part));
    if (cut || last + 1 == runs.size())
      break;
  }
  if (last % 2 == 1)
    out.emplace_back();  // the ellipsis unmarked
  out.back() += "\u2026";
  std::vector<std::string> tail;  // from the end backwards
  size_t first = runs.size();     // the run the tail starts in
  for (int left = tailCells; first-- > 0;) {
    std::string_view run = runs[first];
    // The longest end of the run that fits, from the start of a character.
    size_t from = 0;
    while (from < run.size() && TextWidth(run.substr(from)) > left)
      for (++from; from < run.size() && (static_cast<unsigned char>(run[from]) & 0xC0) == 0x80;)
        ++from;
    tail.emplace_back(run.substr(from));
    left -= TextWidth(run.substr(from));
    if (from > 0 || first == 0)
      break;
  }
  // The tail's first run joins the ellipsis's when both are unmarked.
  for (size_t i = tail.size(); i-- > 0;) {
    if (i + 1 == tail.size() && first % 2 == 0)
      out.back() += tail[i];
    else
      out.push_back(std::move(tail[i]));
  }
  return out;
}

}  // namespace

TStatusLine::TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs)
    : TView(bounds), defs_(std::move(defs)) {
  Options |= ofPreProcess;
  // The mask a view starts with leaves out broadcasts, and HandleEvent redraws on one.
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
  if (HasHint())
    room -= RunsWidth(HintRuns(hintText_, hintKeys_)) + 2;
  if (end <= room)
    return places;
  for (size_t most = shown.size();; --most) {
    // One blank apart, a hint's bar stands one after the last key.
    end = layOut(1, most) + (!HasHint() || places.empty() ? 0 : 1);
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
  if (HasHint() && room > 0) {
    b.MoveStr(x, "\u2502 ", static_cast<uint8_t>(normal));
    x += 2;
    std::vector<std::string> runs = CutRuns(HintRuns(hintText_, hintKeys_), room);
    for (size_t i = 0; i < runs.size(); ++i)
      x += b.MoveStr(x, runs[i], static_cast<uint8_t>(i % 2 == 1 ? normal >> 8 : normal));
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
  SetHint(THint{"", std::move(hint)}, untilInput);
}

void TStatusLine::SetPlainHint(std::string text, bool untilInput) {
  SetHint(THint{std::move(text), ""}, untilInput);
}

void TStatusLine::SetHintWithKeys(std::string text, std::string keys, bool untilInput) {
  SetHint(THint{std::move(text), std::move(keys)}, untilInput);
}

void TStatusLine::SetHint(THint hint, bool untilInput) {
  bool empty = hint.Text.empty() && hint.Keys.empty();
  hintUntilInput_ = untilInput && !empty;
  if (hint.Text == hintText_ && hint.Keys == hintKeys_)
    return;
  hintText_ = std::move(hint.Text);
  hintKeys_ = std::move(hint.Keys);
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
