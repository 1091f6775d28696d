#pragma once
// The finder's views. Its parts:
//   find_dialog      (here) the dialog: the mask line, the list, the
//                    buttons and the counter
//   file_list_box    the list of found files; it runs the search and the
//                    printout and opens the windows for a chosen line
//   live_search      keeps the screen alive while a search's walk runs
//   count_view       the record counter
//   print_file_list  asks, then prints the list's printout to LPT1
// How data flows: List (or Enter) sends cmListFiles to the list box, which
// runs a TFileSearch on the mask line's text, waits for its walk through
// live_search, takes the sorted list the search gives, and broadcasts
// cmCountChanged for the counter; the dialog's title follows the
// directory searched (cmShowSearchDir).

#include <string>

#include "tv/views/dialog.h"

namespace tv {
class TInputLine;
}

// The finder: the mask to edit, the list of found files, and the List,
// Print and Cancel buttons. Its title follows the directory searched.
class TFindDialog : public tv::TDialog {
 public:
  static constexpr int kMaskMax = 44;
  // The size it opens at, and its least.
  static constexpr int kWidth = 62;
  static constexpr int kHeight = 15;

  TFindDialog(const std::string& title, const std::string& mask);

  void HandleEvent(tv::TEvent& event) override;
  void SizeLimits(tv::TPoint& min, tv::TPoint& max) override;
  // The directory searched, shortened from the left where it is long: its
  // tail is where the search stands.
  std::string GetTitle(int maxSize) const override;

  tv::TInputLine* MaskLine = nullptr;
};

// Builds the finder on the current directory with `mask`, runs it until it
// is closed, and destroys it. A finder closed zoomed has the next one open
// zoomed.
void OpenFindDialog(const std::string& mask);

// Registers the stream types of the finder's views.
void RegisterFinder();
