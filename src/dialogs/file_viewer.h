#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/query/text_matcher.h"
#include "tv/views/status_line.h"
#include "tv/views/view.h"

class TFilePager;
class TTextFindJob;

namespace tv {
class TScrollBar;
}

// The inside of a viewer window: the rows of a file from its pager, moved
// by the keys, the wheel and the two scroll bars. The vertical bar stands
// for the byte offset of the top row, so it needs no count of lines.
//
// Up/Down move a row, PgUp/PgDn a page, Ctrl+Home/Ctrl+End (and
// Ctrl+PgUp/Ctrl+PgDn) to the first and last page; Left/Right move a
// column, Ctrl+Left/Ctrl+Right a page's width, Home/End to the start of the
// rows and to the end of the longest one shown, as the keys of a
// horizontal scroll bar do.
class TFileViewer : public tv::TView {
 public:
  static constexpr int kWheelRows = 3;
  // The vertical bar's values go up to this at most, whatever the size.
  static constexpr int kBarUnits = 1 << 30;

  TFileViewer(const tv::TRect& bounds,
              tv::TScrollBar* hScrollBar,
              tv::TScrollBar* vScrollBar,
              std::unique_ptr<TFilePager> pager);
  ~TFileViewer() override;

  void Draw() override;
  tv::TPalette GetPalette() const override;
  void HandleEvent(tv::TEvent& event) override;
  void ChangeBounds(const tv::TRect& bounds) override;

  TFilePager& Pager() { return *pager_; }

  // Starts finding the next match of `matcher` from byte `from` on, as a
  // job beside the screen's loop: the status line tells how far it has
  // read and Esc stops it. Once found, the match is shown near the top of
  // the page and marked; a message says when there is none.
  void FindFrom(std::shared_ptr<const TTextMatcher> matcher, std::int64_t from);
  // F7: asks for the text and finds it from the top of the page; Shift+F7:
  // the match after the one marked.
  void AskAndFind();
  void FindNext();
  // Whether a find runs.
  bool Finding() const;
  // Asks the find that runs to stop.
  void StopFinding();
  // The match marked: its first byte, and its length (0: none).
  std::int64_t MarkAt() const { return markAt_; }
  std::int64_t MarkLength() const { return markLength_; }
  // The columns scrolled off at the left.
  int Indent() const { return indent_; }

 private:
  // Reads the rows now on show and brings the scroll bars up to date.
  void Update();
  void ScrollRows(int rows);
  void SetIndent(int indent);
  // How far right the rows may be scrolled: the widest row seen so far
  // sets it, so the horizontal bar keeps its scale while rows come and go.
  int MaxIndent() const;
  bool HandleKey(uint16_t keyCode);
  // What a move of the vertical bar by the user asks for.
  void FollowVScrollBar();
  int VBarValue();

  tv::TScrollBar* hScrollBar_;
  tv::TScrollBar* vScrollBar_;
  std::unique_ptr<TFilePager> pager_;
  std::vector<std::string> rows_;
  // Where each row on show begins, and where the last one ends.
  std::vector<std::int64_t> rowStarts_;
  // What F7 asked for last, and the match marked.
  std::shared_ptr<const TTextMatcher> matcher_;
  std::int64_t markAt_ = 0;
  std::int64_t markLength_ = 0;
  // The cells of row `y` the mark covers, [from, to) in the row's text.
  bool MarkCells(int y, int& from, int& to);
  // The widest row on show, and the widest one known since the viewer
  // opened (every row of a small file, measured at once).
  int widest_ = 0;
  int widestSeen_ = 0;
  int indent_ = 0;
  // The bars' values as this view last set them; a change from the user
  // is measured against them.
  int vBarValue_ = 0;
  // Set while this view moves the bars itself.
  bool settingBars_ = false;
  // The find that runs, last so that it goes (its thread stopped) before
  // the pager whose file it reads; and what the status line said before.
  void Found(std::int64_t from, const TTextMatcher::Result& result);
  void ShowProgress(std::uint64_t bytesRead);
  std::unique_ptr<TTextFindJob> finding_;
  tv::TStatusLine::THint hintBefore_;
  bool hinted_ = false;
};
