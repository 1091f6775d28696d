#pragma once

#include <string>
#include <vector>

#include "tv/core/display.h"

namespace tv {

// The screen of a real terminal, drawn through ncurses. OpenTerminal must
// have succeeded first. ncurses keeps its own copy of the screen and sends
// only what changed when Flush refreshes it.
class TNcursesDisplay : public TDisplay {
 public:
  TNcursesDisplay();

  TPoint Size() const override;
  int Colors() const override { return colors_; }
  void WriteCells(TPoint at, const TCell* cells, int count) override;
  void SetCursor(TPoint pos, bool visible) override;
  void Flush() override;
  void Suspend() override;
  void Resume() override;
  void SetClipboard(std::string_view text) override;

 private:
  void Put(int x, int y, char32_t glyph, const TCellMarks* marks, uint8_t attr);
  short PairFor(int fg, int bg);

  int colors_;
  bool utf8_;
  std::vector<short> pairs_;  // by fg * 16 + bg; 0 while not made yet
  short nextPair_ = 1;
  TPoint cursor_;
  bool cursorVisible_ = false;
  int shownCursor_ = -1;   // what curs_set was last given; -1 unknown
  std::string clipboard_;  // sent with the next flush
};

}  // namespace tv
