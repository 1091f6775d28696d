#pragma once

#include <string>
#include <vector>

#include "tv/core/display.h"

namespace tv {

// A display that only keeps the cells, for tests: rows can be read back as
// text and attributes.
class THeadlessDisplay : public TDisplay {
 public:
  explicit THeadlessDisplay(TPoint size = {80, 25});

  TPoint Size() const override { return size_; }
  int Colors() const override { return colors_; }
  void WriteCells(TPoint at, const TCell* cells, int count) override;
  void SetCursor(TPoint pos, bool visible) override;
  void Flush() override { ++flushes_; }
  void Suspend() override { suspended_ = true; }
  void Resume() override { suspended_ = false; }
  // Keeps the bytes a terminal would have been sent.
  void SetClipboard(std::string_view text) override;

  // Changes the size the display reports (the program is told separately).
  void SetSize(TPoint size);
  void SetColors(int colors) { colors_ = colors; }

  // Row `y` as UTF-8 text; wide characters appear once, each cell's marks
  // right after its character.
  std::string Row(int y) const;
  std::vector<std::string> Rows() const;
  // A part of a row: `width` cells from column `x`.
  std::string Text(int x, int y, int width) const;
  uint8_t Attr(int x, int y) const { return cells_[y * size_.x + x].attr; }
  const TCell& Cell(int x, int y) const { return cells_[y * size_.x + x]; }
  TPoint CursorPos() const { return cursor_; }
  bool CursorVisible() const { return cursorVisible_; }
  int Flushes() const { return flushes_; }
  bool Suspended() const { return suspended_; }
  // Every clipboard sequence sent so far, as the terminal would get it.
  const std::string& ClipboardBytes() const { return clipboard_; }
  // How many cells were written since the last call (to check that only
  // changes reach the display).
  int TakeCellsWritten();

 private:
  TPoint size_;
  int colors_ = 16;
  std::vector<TCell> cells_;
  TPoint cursor_;
  bool cursorVisible_ = false;
  bool suspended_ = false;
  std::string clipboard_;
  int flushes_ = 0;
  int cellsWritten_ = 0;
};

}  // namespace tv
