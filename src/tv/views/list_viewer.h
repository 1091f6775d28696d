#pragma once

#include <string>

#include "tv/views/view.h"

namespace tv {

class TScrollBar;

// A scrolling list of Range lines in NumCols columns, one of them focused.
// What each line says comes from GetText; choosing a line (double click,
// Space) calls SelectItem.
class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);

  void Draw() override;
  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t flag, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;

  // The text of line `item` (below Range); `maxLen` is the most that shows.
  virtual std::string GetText(int item, int maxLen);
  // Chooses line `item`; tells the owner with cmListItemSelected.
  virtual void SelectItem(int item);
  // Whether line `item` is drawn as selected: the focused line by default.
  virtual bool IsSelected(int item);

  // Focuses line `item` and scrolls it into view.
  virtual void FocusItem(int item);
  // Like FocusItem, with `item` brought into 0 .. Range - 1 first.
  void FocusItemNum(int item);
  void SetRange(int range);

  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  int NumCols;
  int TopItem = 0;
  int Focused = 0;
  int Range = 0;

 private:
  // The lines one page shows.
  int PageSize() const { return Size.y * NumCols; }
  int ColWidth() const { return Size.x / NumCols + 1; }
  // The line at a local point, whether it exists or not; -1 beside the list.
  int ItemAt(TPoint local) const;
  // Follows a press of the mouse button until it is let go.
  void TrackMouse(TEvent& event);
  bool HandleKey(uint16_t keyCode);
  void Wheel(int lines);
  void UpdateSteps();
};

}  // namespace tv
