#pragma once

#include <string_view>

#include "tv/core/cell.h"
#include "tv/core/geometry.h"

namespace tv {

// Where the screen's cells end up: a terminal, or a buffer in a test.
class TDisplay {
 public:
  virtual ~TDisplay() = default;

  // The size of the display in cells.
  virtual TPoint Size() const = 0;
  // How many colours it shows; 0 for none (bold and reverse only), which
  // the program answers with its monochrome palette.
  virtual int Colors() const { return 16; }
  // Writes a run of cells of one row, starting at `at`.
  virtual void WriteCells(TPoint at, const TCell* cells, int count) = 0;
  // Places the hardware cursor; a hidden cursor is not shown at all.
  virtual void SetCursor(TPoint pos, bool visible) = 0;
  // Makes everything written so far visible.
  virtual void Flush() = 0;
  // Puts `text` on the terminal's clipboard (ClipboardSequence), with the
  // next flush; a display without a terminal drops it.
  virtual void SetClipboard(std::string_view) {}
  // Hands the terminal back in its normal mode (cleared, cursor top left),
  // and takes it again; used while a child process owns the terminal.
  virtual void Suspend() {}
  virtual void Resume() {}
};

}  // namespace tv
