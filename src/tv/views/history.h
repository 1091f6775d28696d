#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tv/views/list_viewer.h"
#include "tv/views/window.h"

namespace tv {

class TInputLine;

// The icon beside an input line that opens the line's history: the
// earlier texts of list `HistoryId` (history_list), the newest first. A
// click on it, or Down while the line has the focus, drops the list down
// from the line, inside the owner's frame and on the screen: the line's
// own text first, so it can be taken back, then the earlier ones. Enter,
// Space or a double click puts the chosen text in the line, Esc or a click
// outside leaves the line as it was. Opening the list records nothing; the
// line's text joins the list on cmRecordHistory, which a button sends as
// it is pressed.
class THistory : public TView {
 public:
  THistory(const TRect& bounds, TInputLine* link, uint8_t historyId);

  void Draw() override;
  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // Puts the line's text first in the list.
  virtual void RecordHistory();
  // Drops the list down; the chosen text goes to the line.
  void Open();
  // Where the list drops down for `rows` texts, in the owner's
  // coordinates: from the row above the line to below its last text, as
  // wide as the line and the icon with a column either side, cut to the
  // inside of the owner's frame and to what its owners show.
  TRect DropDownBounds(int rows) const;

  TInputLine* Link;
  uint8_t HistoryId;
};

// What the drop-down of list `historyId` offers beside a line that holds
// `current`: that text first (when it is not empty), then the list's
// texts, newest first, without it.
std::vector<std::string> HistoryChoices(uint8_t historyId, const std::string& current);

// The texts to choose from inside the drop-down window; the second is
// focused when the first is the line's own text.
class THistoryViewer : public TListViewer {
 public:
  THistoryViewer(const TRect& bounds,
                 TScrollBar* vScrollBar,
                 std::vector<std::string> items,
                 bool firstIsCurrent);

  TPalette GetPalette() const override;
  std::string GetText(int item, int maxLen) override;
  void HandleEvent(TEvent& event) override;
  void SelectItem(int item) override;

  std::vector<std::string> Items;
};

// The drop-down window that holds a THistoryViewer, run modally: it ends
// with cmOK when a text was chosen, cmCancel otherwise.
class THistoryWindow : public TWindow {
 public:
  THistoryWindow(const TRect& bounds, std::vector<std::string> items, bool firstIsCurrent);

  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // As small as it opens: the least list, one text.
  void SizeLimits(TPoint& min, TPoint& max) override;
  // The chosen text.
  std::string GetSelection();

  THistoryViewer* Viewer = nullptr;
};

}  // namespace tv
