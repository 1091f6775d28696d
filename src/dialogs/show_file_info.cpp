#include "dialogs/show_file_info.h"

#include <memory>
#include <new>

#include "dialogs/info_window.h"
#include "tv/app/program.h"
#include "tv/views/desktop.h"

namespace {

// Runs `window`, on the desktop in front of the dialog below it, as the
// active one; it goes when closed, and stays where it is when F6 or a
// click leaves it.
void RunAbove(TInfoWindow* window) {
  tv::TDeskTop* desk = tv::TProgram::DeskTop;
  if (desk->ExecView(window) == tv::cmNext)
    return;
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
      RunAbove(shown);
  } catch (const std::bad_alloc&) {
    // Out of memory: no window opens; the list stays as it was.
  }
}

bool RunFileInfoAbove(tv::TView* below, const tv::TEvent* click) {
  tv::TDeskTop* desk = tv::TProgram::DeskTop;
  if (!desk || !desk->Contains(below))
    return false;
  // A click takes the frontmost window under it; F6 the one furthest back,
  // brought to the front, so that F6 after F6 comes to each in turn.
  TInfoWindow* chosen = nullptr;
  const auto& views = desk->Subviews();
  for (auto it = views.rbegin(); it != views.rend() && *it != below; ++it) {
    auto* window = dynamic_cast<TInfoWindow*>(*it);
    if (!window || !(window->State & tv::sfVisible))
      continue;
    if (click && !window->ContainsMouse(*click))
      continue;
    chosen = window;
    if (click)
      break;
  }
  if (!chosen)
    return false;
  desk->BringToFront(chosen);
  if (click)
    tv::TProgram::Application->PutEvent(*click);
  RunAbove(chosen);
  return true;
}
