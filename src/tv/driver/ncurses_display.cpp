#include "tv/driver/ncurses_display.h"

#include <curses.h>

#include <cwchar>

#include "tv/core/clipboard.h"
#include "tv/core/grapheme_table.h"
#include "tv/core/text.h"
#include "tv/driver/terminal.h"
#include "tv/driver/terminal_style.h"

namespace tv {

namespace {

// Drawn in place of a character the terminal would not show in its cells.
constexpr char32_t kMissing = '?';

// A cell's base and marks, as many as a curses cell holds.
constexpr int kCellCharacters = 1 + kCellMarks;
static_assert(kCellCharacters <= CCHARW_MAX, "a curses cell holds a cell's characters");

}  // namespace

TNcursesDisplay::TNcursesDisplay()
    : colors_(has_colors() && !NoColorWanted() ? COLORS : 0),
      utf8_(TerminalIsUtf8()),
      pairs_(16 * 16, 0) {}

TPoint TNcursesDisplay::Size() const {
  return {COLS, LINES};
}

short TNcursesDisplay::PairFor(int fg, int bg) {
  short& pair = pairs_[fg * 16 + bg];
  if (pair == 0 && nextPair_ < COLOR_PAIRS) {
    init_pair(nextPair_, static_cast<short>(fg), static_cast<short>(bg));
    pair = nextPair_++;
  }
  return pair;  // out of pairs: the terminal's default colours
}

void TNcursesDisplay::Put(int x, int y, char32_t glyph, const TCellMarks* marks, uint8_t attr) {
  TCellStyle style = MapAttribute(attr, colors_);
  attr_t attrs = A_NORMAL;
  if (style.bold)
    attrs |= A_BOLD;
  if (style.reverse)
    attrs |= A_REVERSE;
  short pair = style.fg >= 0 ? PairFor(style.fg, style.bg) : 0;
  wchar_t text[kCellCharacters + 1] = {};
  int n = 0;
  text[n++] = static_cast<wchar_t>(glyph);
  if (marks)
    for (char32_t mark : *marks)
      if (mark)
        text[n++] = static_cast<wchar_t>(mark);
  cchar_t cell;
  setcchar(&cell, text, attrs, pair, nullptr);
  // setcchar keeps what follows the base only up to the next character
  // that takes cells of its own; the emoji joined into one glyph go in
  // after it, in the cell's own characters.
  for (int i = 1; i < n; ++i)
    cell.chars[i] = text[i];
  // The last cell of the screen cannot move the cursor on, so ncurses
  // reports an error there although the character is drawn.
  mvadd_wch(y, x, &cell);
}

void TNcursesDisplay::WriteCells(TPoint at, const TCell* cells, int count) {
  if (at.y < 0 || at.y >= LINES)
    return;
  for (int i = 0; i < count; ++i) {
    int x = at.x + i;
    const TCell& cell = cells[i];
    // The second half of a wide character is drawn with its first.
    if (x < 0 || x >= COLS || cell.ch == kWideTail)
      continue;
    char32_t base = TGraphemeTable::Base(cell.ch);
    char32_t glyph = GlyphFor(base, utf8_);
    int width = CharWidth(base);
    // Where the terminal's idea of the width differs from ours, a '?' keeps
    // the layout.
    if (utf8_ && wcwidth(static_cast<wchar_t>(glyph)) != width)
      glyph = kMissing;
    if (width == 2 && (glyph == kMissing || x + 1 >= COLS)) {
      Put(x, at.y, kMissing, nullptr, cell.attr);
      if (x + 1 < COLS)
        Put(x + 1, at.y, ' ', nullptr, cell.attr);
      continue;
    }
    // Marks go only to a terminal that takes UTF-8, and only with the
    // character they belong to.
    TCellMarks marks = TGraphemeTable::Marks(cell.ch);
    Put(x, at.y, glyph, utf8_ && glyph == base ? &marks : nullptr, cell.attr);
  }
}

void TNcursesDisplay::SetCursor(TPoint pos, bool visible) {
  cursor_ = pos;
  cursorVisible_ = visible;
}

void TNcursesDisplay::Flush() {
  bool inside = cursor_.x >= 0 && cursor_.x < COLS && cursor_.y >= 0 && cursor_.y < LINES;
  bool visible = cursorVisible_ && inside;
  // A hidden cursor still goes where the view wants it (the chosen line),
  // for a screen reader that follows it.
  if (inside)
    move(cursor_.y, cursor_.x);
  leaveok(stdscr, inside ? FALSE : TRUE);
  if (shownCursor_ != (visible ? 1 : 0)) {
    curs_set(visible ? 1 : 0);
    shownCursor_ = visible ? 1 : 0;
  }
  refresh();
  // After the screen's own bytes, so that the sequence is not cut into.
  if (!clipboard_.empty()) {
    WriteToTerminal(clipboard_);
    clipboard_.clear();
  }
}

void TNcursesDisplay::SetClipboard(std::string_view text) {
  clipboard_ += ClipboardSequence(text);
}

void TNcursesDisplay::Suspend() {
  SuspendTerminal();
}

void TNcursesDisplay::Resume() {
  ResumeTerminal();
  shownCursor_ = -1;
}

}  // namespace tv
