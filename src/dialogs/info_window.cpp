#include "dialogs/info_window.h"

#include <algorithm>

#include "dialogs/info_view.h"
#include "search/file_entry.h"

tv::TRect TInfoWindow::BoundsFor(const TFileEntry& entry) {
  int m = static_cast<int>(std::max(entry.Dir().size(), entry.Name().size()));
  m = std::max(m, 20);
  // Sizes of 10 GB and more make the size line longer than 20 columns
  // allow: the window widens so that it shows whole (the view's text starts
  // at column 4 of its m + 6).
  m = std::max(m, static_cast<int>(TInfoView::SizeText(entry.Size).size()) - 2);
  return tv::TRect(72 - m, 2, 80, 18);
}

TInfoWindow::TInfoWindow(const TFileEntry& entry)
    : TWindow(BoundsFor(entry), "Information", tv::wnNoNumber) {
  Flags = tv::wfMove | tv::wfClose;
  tv::TRect interior = GetExtent();
  interior.Grow(-1, -1);
  Insert(new TInfoView(interior, entry));
}
