#pragma once

#include <cstdint>
#include <string>

#include "tv/views/list_viewer.h"
#include "tv/views/window.h"

namespace tv {

class TInputLine;

// The icon beside an input line that opens the line's history: the
// earlier texts of list `HistoryId` (history_list), the newest first. A
// click on it, or Down while the line has the focus, drops the list down
// over the owner; Enter, Space or a double click puts the chosen text in
// the line, Esc or a click outside leaves the line as it was. The line's
// text joins the list on cmRecordHistory, which a button sends as it is
// pressed.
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

  TInputLine* Link;
  uint8_t HistoryId;
};

// The list of earlier texts inside the drop-down window.
class THistoryViewer : public TListViewer {
 public:
  THistoryViewer(const TRect& bounds, TScrollBar* vScrollBar, uint8_t historyId);

  TPalette GetPalette() const override;
  std::string GetText(int item, int maxLen) override;
  void HandleEvent(TEvent& event) override;
  void SelectItem(int item) override;

  uint8_t HistoryId;
};

// The drop-down window that holds a THistoryViewer, run modally: it ends
// with cmOK when a text was chosen, cmCancel otherwise.
class THistoryWindow : public TWindow {
 public:
  THistoryWindow(const TRect& bounds, uint8_t historyId);

  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // The chosen text.
  std::string GetSelection();

  THistoryViewer* Viewer = nullptr;
};

}  // namespace tv
