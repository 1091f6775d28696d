/*
 * Fills the line's cells from single characters, UTF-8 text or ready-made cells, cutting off what
 * would run past kMaxWidth. Both text methods walk their string grapheme by grapheme and leave the
 * writing to PutGrapheme, whose result of 0 ends their loop.
 */
#include "tv/core/draw_buffer.h"

#include <algorithm>

#include "tv/core/grapheme_table.h"
#include "tv/core/text.h"

namespace tv {

TDrawBuffer::TDrawBuffer() {
  cells_.fill(TCell{' ', 0x07});
}

void TDrawBuffer::MoveChar(int indent, char32_t ch, uint8_t attr, int count) {
  // A start left of the line drops the cells that fall outside it: indent -3 with count 10 fills 7
  // cells from column 0.
  if (indent < 0) {
    count += indent;
    indent = 0;
  }
  // The count turns negative when indent lies past the line, and the loop then does not run.
  count = std::min(count, kMaxWidth - indent);
  char32_t shown = ch ? VisibleChar(ch) : 0;
  for (int i = 0; i < count; ++i) {
    if (shown)
      cells_[indent + i].ch = shown;
    if (attr)
      cells_[indent + i].attr = attr;
  }
}

// Puts one grapheme at `indent` and returns the cells it took, 0 if it does
// not fit before `limit`.
int TDrawBuffer::PutGrapheme(int indent, const TGrapheme& g, uint8_t attr, int limit) {
  if (indent < 0 || indent + g.width > limit)
    return 0;
  cells_[indent] = TCell{TGraphemeTable::Intern(g.base, g.marks), attr};
  // The check above counted both columns, so the tail cell lies before the limit too.
  if (g.width == 2)
    cells_[indent + 1] = TCell{kWideTail, attr};
  return g.width;
}

int TDrawBuffer::MoveStr(int indent, std::string_view text, uint8_t attr, int maxWidth) {
  int limit = std::min(kMaxWidth, indent + std::max(0, maxWidth));
  int x = indent;
  for (size_t pos = 0; pos < text.size();) {
    // NextGrapheme moves pos on. A wide grapheme ends the text when only one column is left, and
    // that column keeps its old cell.
    int w = PutGrapheme(x, NextGrapheme(text, pos), attr, limit);
    if (w == 0)
      break;
    x += w;
  }
  return x - indent;
}

int TDrawBuffer::MoveCStr(int indent, std::string_view text, uint16_t attrs) {
  int x = indent;
  bool high = false;
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] == '~') {
      // With attrs 0x1E70, "~F~ile" draws F in 0x1E and ile in 0x70, and returns 4.
      high = !high;
      ++pos;
      continue;
    }
    uint8_t attr = high ? static_cast<uint8_t>(attrs >> 8) : static_cast<uint8_t>(attrs);
    int w = PutGrapheme(x, NextGrapheme(text, pos), attr, kMaxWidth);
    if (w == 0)
      break;
    x += w;
  }
  return x - indent;
}

void TDrawBuffer::MoveBuf(int indent, const TCell* cells, int count) {
  count = std::min(count, kMaxWidth - indent);
  std::copy(cells, cells + count, cells_.begin() + indent);
}

void TDrawBuffer::PutAttribute(int indent, uint8_t attr) {
  if (indent >= 0 && indent < kMaxWidth)
    cells_[indent].attr = attr;
}

void TDrawBuffer::PutChar(int indent, char32_t ch) {
  if (indent >= 0 && indent < kMaxWidth)
    cells_[indent].ch = VisibleChar(ch);
}

}  // namespace tv
