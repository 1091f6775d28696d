#include "tv/views/input_line.h"

#include <algorithm>
#include <utility>

#include "tv/core/text.h"

namespace tv {

namespace {

// Passive, active, selected text, arrows.
constexpr uint8_t kPalette[] = {19, 19, 20, 21};

constexpr char32_t kLeftArrow = 0x25C4;   // ◄
constexpr char32_t kRightArrow = 0x25BA;  // ►
constexpr uint16_t kbCtrlY = 0x1519;

// The characters a word move stops at: blanks and path separators, so that
// Ctrl+arrows walk a path one directory at a time.
bool IsWordBreak(char c) {
  return c == ' ' || c == '\\' || c == '/';
}

// What typing a character can put in the text: nothing that would not show
// as itself (control characters); a combining mark joins the character
// before it.
bool IsTypable(char32_t ch) {
  return ch >= 0x20 && IsDrawable(ch);
}

char32_t TypedChar(const KeyDownEvent& key) {
  if (key.text)
    return key.text;
  uint8_t c = key.CharCode();
  return c >= 0x20 && c < 0x7F ? c : 0;
}

int CountChars(std::string_view text) {
  int n = 0;
  for (size_t pos = 0; pos < text.size(); ++n)
    DecodeUtf8(text, pos);
  return n;
}

}  // namespace

TInputLine::TInputLine(const TRect& bounds, int maxLen) : TView(bounds), MaxLen(maxLen) {
  Options |= ofSelectable | ofFirstClick;
  ShowCursor();
}

TPalette TInputLine::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

// --- Positions ---------------------------------------------------------------

int TInputLine::Cells(int from, int to) const {
  if (to <= from)
    return 0;
  return tv::TextWidth(std::string_view(Data).substr(from, to - from));
}

int TInputLine::Next(int pos) const {
  if (pos >= static_cast<int>(Data.size()))
    return static_cast<int>(Data.size());
  // The caret moves by what is drawn: a letter with its marks, a joined
  // emoji, never into one.
  size_t p = pos;
  NextGrapheme(Data, p);
  return static_cast<int>(p);
}

int TInputLine::Prev(int pos) const {
  // Stepping forward from the start finds the boundaries exactly as drawing
  // does, also through invalid bytes.
  int prev = 0;
  for (int p = 0; p < pos; p = Next(p))
    prev = p;
  return prev;
}

int TInputLine::PrevWord(int pos) const {
  while (pos > 0 && IsWordBreak(Data[Prev(pos)]))
    pos = Prev(pos);
  while (pos > 0 && !IsWordBreak(Data[Prev(pos)]))
    pos = Prev(pos);
  return pos;
}

int TInputLine::NextWord(int pos) const {
  int end = static_cast<int>(Data.size());
  while (pos < end && !IsWordBreak(Data[pos]))
    pos = Next(pos);
  while (pos < end && IsWordBreak(Data[pos]))
    pos = Next(pos);
  return pos;
}

bool TInputLine::CanScrollRight() const {
  return Cells(firstPos_, static_cast<int>(Data.size())) > TextWidth();
}

int TInputLine::PosAt(int x) const {
  if (x < 1)
    return Prev(firstPos_);  // on the left arrow: one more to the left
  int end = static_cast<int>(Data.size());
  int pos = firstPos_;
  int cells = 0;
  // A click on a character puts the caret before it.
  while (pos < end) {
    int next = Next(pos);
    int w = Cells(pos, next);
    if (cells + w > std::min(x - 1, TextWidth()))
      break;
    cells += w;
    pos = next;
  }
  // On the right arrow: one more to the right.
  if (x > TextWidth() && CanScrollRight())
    pos = Next(pos);
  return pos;
}

void TInputLine::Normalize() {
  int end = static_cast<int>(Data.size());
  auto snap = [&](int pos) {
    pos = std::clamp(pos, 0, end);
    int p = 0;
    while (p < pos && Next(p) <= pos)
      p = Next(p);
    return p;
  };
  curPos_ = snap(curPos_);
  selStart_ = snap(selStart_);
  selEnd_ = std::max(snap(selEnd_), selStart_);
  anchor_ = snap(anchor_);
  firstPos_ = std::min(snap(firstPos_), curPos_);
  int width = std::max(TextWidth(), 0);
  while (firstPos_ < curPos_ && Cells(firstPos_, curPos_) > width)
    firstPos_ = Next(firstPos_);
  // No blank room at the right while text is hidden at the left.
  while (firstPos_ > 0 && Cells(Prev(firstPos_), end) <= width)
    firstPos_ = Prev(firstPos_);
}

// --- Drawing -----------------------------------------------------------------

void TInputLine::Draw() {
  Normalize();
  uint8_t color = static_cast<uint8_t>(GetColor(GetState(sfFocused) ? 2 : 1));
  uint8_t arrows = static_cast<uint8_t>(GetColor(4));
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.x);
  b.MoveStr(1, std::string_view(Data).substr(firstPos_), color, TextWidth());
  if (CanScrollLeft())
    b.MoveChar(0, kLeftArrow, arrows, 1);
  if (CanScrollRight())
    b.MoveChar(Size.x - 1, kRightArrow, arrows, 1);
  if (GetState(sfSelected) && HasSelection()) {
    uint8_t selected = static_cast<uint8_t>(GetColor(3));
    int from = 1 + Cells(firstPos_, std::max(selStart_, firstPos_));
    int to = 1 + std::min(Cells(firstPos_, selEnd_), TextWidth());
    for (int x = from; x < to; ++x)
      b.PutAttribute(x, selected);
  }
  WriteLine(0, 0, Size.x, Size.y, b);
  SetCursor(1 + Cells(firstPos_, curPos_), 0);
}

void TInputLine::Update() {
  Normalize();
  DrawView();
}

// --- Editing -----------------------------------------------------------------

void TInputLine::SetData(std::string text) {
  size_t pos = 0;
  for (int n = 0; n < MaxLen && pos < text.size(); ++n)
    DecodeUtf8(text, pos);
  text.resize(pos);
  Data = std::move(text);
  SelectAll(true);
}

void TInputLine::SelectAll(bool enable) {
  selStart_ = anchor_ = 0;
  curPos_ = selEnd_ = enable ? static_cast<int>(Data.size()) : 0;
  firstPos_ = 0;
  Update();
}

void TInputLine::DeleteSelection() {
  Data.erase(selStart_, selEnd_ - selStart_);
  curPos_ = selEnd_ = anchor_ = selStart_;
}

void TInputLine::DeleteTo(int pos) {
  // A selection goes as a whole; without one, the text up to `pos`.
  if (!HasSelection())
    MoveCaret(pos, true);
  DeleteSelection();
}

void TInputLine::Insert(char32_t ch) {
  if (HasSelection())
    DeleteSelection();
  if (Overwrite() && curPos_ < static_cast<int>(Data.size()))
    Data.erase(curPos_, Next(curPos_) - curPos_);
  if (CountChars(Data) >= MaxLen)
    return;
  std::string bytes;
  AppendUtf8(bytes, ch);
  Data.insert(curPos_, bytes);
  curPos_ += static_cast<int>(bytes.size());
  selStart_ = selEnd_ = anchor_ = curPos_;
}

void TInputLine::MoveCaret(int pos, bool extend) {
  if (extend) {
    if (!HasSelection())
      anchor_ = curPos_;
    selStart_ = std::min(anchor_, pos);
    selEnd_ = std::max(anchor_, pos);
  } else {
    selStart_ = selEnd_ = anchor_ = pos;
  }
  curPos_ = pos;
}

bool TInputLine::HandleKey(const TEvent& event) {
  bool extend = event.keyDown.controlKeyState & kbShift;
  int end = static_cast<int>(Data.size());
  switch (event.keyDown.keyCode) {
    case kbLeft:
      MoveCaret(Prev(curPos_), extend);
      break;
    case kbRight:
      MoveCaret(Next(curPos_), extend);
      break;
    case kbCtrlLeft:
      MoveCaret(PrevWord(curPos_), extend);
      break;
    case kbCtrlRight:
      MoveCaret(NextWord(curPos_), extend);
      break;
    case kbHome:
      MoveCaret(0, extend);
      break;
    case kbEnd:
      MoveCaret(end, extend);
      break;
    case kbBack:
      DeleteTo(Prev(curPos_));
      break;
    case kbDel:
      DeleteTo(Next(curPos_));
      break;
    case kbCtrlBack:
      DeleteTo(PrevWord(curPos_));
      break;
    case kbCtrlDel:
      DeleteTo(NextWord(curPos_));
      break;
    case kbCtrlY:
      Data.clear();
      MoveCaret(0, false);
      break;
    case kbIns:
      SetState(sfCursorIns, !Overwrite());
      break;
    default: {
      char32_t ch = TypedChar(event.keyDown);
      if (!IsTypable(ch))
        return false;
      // A mark needs a character before it to join.
      if (IsZeroWidth(ch) && (HasSelection() ? selStart_ : curPos_) == 0)
        return false;
      // Taken even when the text is full, so that no hot key fires instead.
      Insert(ch);
      break;
    }
  }
  return true;
}

void TInputLine::TrackMouse(TEvent& event) {
  if (event.mouse.doubleClick) {
    SelectAll(true);
  } else {
    MoveCaret(PosAt(MakeLocal(event.mouse.where).x), false);
    Update();
  }
  // Dragging selects from where the button went down; held on an arrow, the
  // text scrolls one character per tick.
  while (MouseEvent(event, evMouseMove | evMouseAuto)) {
    int pos = PosAt(MakeLocal(event.mouse.where).x);
    if (pos == curPos_)
      continue;
    MoveCaret(pos, true);
    Update();
  }
}

void TInputLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!GetState(sfSelected))
    return;
  if (event.what == evMouseDown) {
    TrackMouse(event);
    ClearEvent(event);
  } else if (event.what == evKeyDown) {
    Normalize();
    if (HandleKey(event)) {
      Update();
      ClearEvent(event);
    }
  }
}

void TInputLine::SetState(uint16_t flag, bool enable) {
  TView::SetState(flag, enable);
  if (flag == sfSelected || (flag == sfActive && GetState(sfSelected)))
    SelectAll(enable);
  else if (flag & (sfFocused | sfCursorIns))
    DrawView();
}

}  // namespace tv
