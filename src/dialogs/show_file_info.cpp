#include "dialogs/show_file_info.h"

#include <memory>
#include <new>

#include "dialogs/info_window.h"
#include "tv/app/program.h"
#include "tv/views/desktop.h"

namespace {

// Runs `window`, on the desktop in front of the dialog `below`, as the
// active one; it goes when closed, and stays in front of the dialog when
// F6 leaves it, behind the other windows there, so that F6 in the dialog
// comes to the next of them.
void RunAbove(TInfoWindow* window, tv::TView* below) {
  tv::TDeskTop* desk = tv::TProgram::DeskTop;
  uint16_t how = desk->ExecView(window);
  if (how == tv::cmNext) {
    if (desk->Contains(below))
      desk->PutInFrontOf(window, below);
    return;
  }
  desk->Remove(window);
  delete window;
}

}  // namespace

void ShowFileInfo(const TFileEntry& entry, tv::TView* from) {
  tv::TDeskTop* desk = tv::TProgram::DeskTop;
  if (!desk)
    return;
  tv::TView* below = from ? from->TopView() : nullptr;
  bool aboveDialog = below && below != tv::TProgram::Application && desk->Contains(below);
  try {
    auto window = std::make_unique<TInfoWindow>(entry);
    desk->Insert(window.get());
    TInfoWindow* shown = window.release();
    if (aboveDialog)
      RunAbove(shown, below);
  } catch (const std::bad_alloc&) {
    // Out of memory: no window opens; the list stays as it was.
  }
}

bool RunFileInfoAbove(tv::TView* below, const tv::TEvent* click) {
  tv::TDeskTop* desk = tv::TProgram::DeskTop;
  if (!desk || !desk->Contains(below))
    return false;
  TInfoWindow* chosen = nullptr;
  const auto& views = desk->Subviews();
  for (auto it = views.rbegin(); it != views.rend() && *it != below; ++it) {
    auto* window = dynamic_cast<TInfoWindow*>(*it);
    if (!window || !(window->State & tv::sfVisible))
      continue;
    if (click && !window->ContainsMouse(*click))
      continue;
    chosen = window;
    break;
  }
  if (!chosen)
    return false;
  if (click)
    tv::TProgram::Application->PutEvent(*click);
  RunAbove(chosen, below);
  return true;
}
