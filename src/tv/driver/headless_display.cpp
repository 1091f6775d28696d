/*
 * Keeps the screen as one row-major array of cells that can be read back as UTF-8 text. Writes are
 * clipped cell by cell and counted, and whole rows are read through the same routine as parts of
 * rows.
 */
#include "tv/driver/headless_display.h"

#include <algorithm>

#include "tv/core/clipboard.h"
#include "tv/core/grapheme_table.h"
#include "tv/core/text.h"

namespace tv {

THeadlessDisplay::THeadlessDisplay(TPoint size) {
  SetSize(size);
}

void THeadlessDisplay::SetSize(TPoint size) {
  size_ = size;
  // What was on the display is lost, even when the size stays the same.
  cells_.assign(static_cast<size_t>(size.x) * size.y, TCell{});
}

void THeadlessDisplay::WriteCells(TPoint at, const TCell* cells, int count) {
  for (int i = 0; i < count; ++i) {
    int x = at.x + i;
    if (x < 0 || x >= size_.x || at.y < 0 || at.y >= size_.y)
      continue;
    // At 80 columns, column 3 of row 2 is cell 163. Clipped cells are not counted.
    cells_[at.y * size_.x + x] = cells[i];
    ++cellsWritten_;
  }
}

void THeadlessDisplay::SetClipboard(std::string_view text) {
  clipboard_ += ClipboardSequence(text);
}

void THeadlessDisplay::SetCursor(TPoint pos, bool visible) {
  cursor_ = pos;
  cursorVisible_ = visible;
}

// Only the right edge is clipped: `x` must not be negative and `y` must be a row of the display.
std::string THeadlessDisplay::Text(int x, int y, int width) const {
  std::string out;
  for (int i = x; i < x + width && i < size_.x; ++i) {
    const TCell& cell = cells_[y * size_.x + i];
    if (cell.ch == kWideTail)
      continue;
    AppendUtf8(out, TGraphemeTable::Base(cell.ch));
    for (char32_t mark : TGraphemeTable::Marks(cell.ch))
      if (mark)
        AppendUtf8(out, mark);
  }
  return out;
}

std::string THeadlessDisplay::Row(int y) const {
  return Text(0, y, size_.x);
}

std::vector<std::string> THeadlessDisplay::Rows() const {
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(std::max(size_.y, 0)));
  for (int y = 0; y < size_.y; ++y)
    rows.push_back(Row(y));
  return rows;
}

int THeadlessDisplay::TakeCellsWritten() {
  int n = cellsWritten_;
  cellsWritten_ = 0;
  return n;
}

}  // namespace tv
