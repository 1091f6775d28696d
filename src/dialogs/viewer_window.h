#pragma once

#include <memory>
#include <string>

#include "tv/views/window.h"

class TFilePager;
class TFileViewer;

// A window showing one file, titled with its name, with a scroll bar on
// its right and bottom edges. It follows the desktop's size, can be moved,
// resized, zoomed and closed like any window; Esc closes it too, or ends
// its run when it runs modally.
class TViewerWindow : public tv::TWindow {
 public:
  TViewerWindow(const tv::TRect& bounds, std::string title, std::unique_ptr<TFilePager> pager);

  void HandleEvent(tv::TEvent& event) override;

  TFileViewer* Viewer = nullptr;
};
