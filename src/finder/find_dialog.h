#pragma once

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

  TFindDialog(const std::string& title, const std::string& mask);

  void HandleEvent(tv::TEvent& event) override;
  // The directory searched, shortened from the left where it is long: its
  // tail is where the search stands.
  std::string GetTitle(int maxSize) const override;

  tv::TInputLine* MaskLine = nullptr;
};

// Builds the finder on the current directory with `mask`, runs it until it
// is closed, and destroys it.
void OpenFindDialog(const std::string& mask);

// Registers the stream types of the finder's views.
void RegisterFinder();
