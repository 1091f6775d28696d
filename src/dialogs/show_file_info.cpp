#include "dialogs/show_file_info.h"

#include <memory>
#include <new>

#include "dialogs/info_window.h"
#include "tv/app/program.h"
#include "tv/views/desktop.h"

void ShowFileInfo(const TFileEntry& entry) {
  if (!tv::TProgram::DeskTop)
    return;
  try {
    auto window = std::make_unique<TInfoWindow>(entry);
    tv::TProgram::DeskTop->Insert(window.release());
  } catch (const std::bad_alloc&) {
    // Out of memory: no window opens; the list stays as it was.
  }
}
