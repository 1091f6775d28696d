#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tv/core/cell.h"
#include "tv/core/text.h"

namespace tv {

// A line of cells that a view fills and then writes to itself.
// It lives on the stack: drawing allocates nothing.
class TDrawBuffer {
 public:
  static constexpr int kMaxWidth = 1024;

  TDrawBuffer();

  // Fills `count` cells from `indent` with one character; a zero character or
  // attribute leaves that part of the cells as it was.
  void MoveChar(int indent, char32_t ch, uint8_t attr, int count);
  // Copies a UTF-8 text from `indent`, grapheme by grapheme; returns the
  // cells it took.
  int MoveStr(int indent, std::string_view text, uint8_t attr, int maxWidth = kMaxWidth);
  // Like MoveStr, but each ~ toggles between the low byte of `attrs` and the
  // high byte (hot keys); the marks take no cells.
  int MoveCStr(int indent, std::string_view text, uint16_t attrs);
  void MoveBuf(int indent, const TCell* cells, int count);
  void PutAttribute(int indent, uint8_t attr);
  void PutChar(int indent, char32_t ch);

  const TCell* Data() const { return cells_.data(); }
  TCell& operator[](int i) { return cells_[i]; }
  const TCell& operator[](int i) const { return cells_[i]; }

 private:
  int PutGrapheme(int indent, const TGrapheme& g, uint8_t attr, int limit);

  std::array<TCell, kMaxWidth> cells_;
};

}  // namespace tv
