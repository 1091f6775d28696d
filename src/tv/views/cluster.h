#pragma once

#include <string>
#include <vector>

#include "tv/views/view.h"

namespace tv {

// A column of items, each with a mark in front ("[X] Match case",
// "(*) Files"), of which one is focused. The arrows move the focus, Space
// presses the focused item, its hot key (Alt+letter, or the letter alone
// outside an input line) or a click presses an item and focuses the
// cluster. Check boxes and radio buttons say what a press does and how a
// mark looks. Value holds the state: a bit per item, or the chosen item.
class TCluster : public TView {
 public:
  TCluster(const TRect& bounds, std::vector<std::string> items);

  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t flag, bool enable) override;

  // Whether item `item` is marked.
  virtual bool Mark(int item) const = 0;
  // What pressing item `item` does to Value.
  virtual void Press(int item) = 0;
  // What moving the focus to `item` does (radio buttons choose it).
  virtual void MovedTo(int item) { (void)item; }

  int Count() const { return static_cast<int>(Items.size()); }

  std::vector<std::string> Items;
  uint32_t Value = 0;
  // The focused item.
  int Sel = 0;

 protected:
  // The mark's frame and its character when marked: " [ ] " and 'X'.
  void DrawMarks(const char* icon, char32_t marker);

 private:
  int FindHotKey(const TEvent& event) const;
  void MoveSel(int item);
};

}  // namespace tv
