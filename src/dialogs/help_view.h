#pragma once

#include <vector>

#include "dialogs/help_text.h"
#include "tv/views/view.h"

namespace tv {
class TScrollBar;
}

// The inside of the help window: the help laid out to its width, scrolled
// by the keys, the mouse wheel and its scroll bar. It lays the text out
// again whenever its width changes.
class THelpView : public tv::TView {
 public:
  THelpView(const tv::TRect& bounds, tv::TScrollBar* vScrollBar);

  void Draw() override;
  tv::TPalette GetPalette() const override;
  void HandleEvent(tv::TEvent& event) override;
  void ChangeBounds(const tv::TRect& bounds) override;

  // Shows the text from line `line` on, kept within the text.
  void ScrollTo(int line);
  // The first line that can stand at the top: the last page starts there.
  int MaxTop() const;

  tv::TScrollBar* VScrollBar;
  std::vector<THelpLine> Lines;
  int TopLine = 0;

 private:
  void LayOut();
  bool HandleKey(uint16_t keyCode);
};
