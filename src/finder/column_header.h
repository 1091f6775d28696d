#pragma once

#include "tv/views/view.h"

class TFileListBox;

// The row over the finder's list: the columns' headings while the list is
// wide enough for columns, blank while it shows the list's own lines.
class TColumnHeader : public tv::TView {
 public:
  TColumnHeader(const tv::TRect& bounds, const TFileListBox* list);

  void Draw() override;
  tv::TPalette GetPalette() const override;

 private:
  const TFileListBox* list_;
};
