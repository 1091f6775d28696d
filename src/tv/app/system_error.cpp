#include "tv/app/system_error.h"

#include <memory>
#include <new>

#include "tv/app/program.h"
#include "tv/app/services.h"
#include "tv/views/button.h"
#include "tv/views/dialog.h"
#include "tv/views/static_text.h"

namespace tv {

bool SystemError(const std::string& device, const std::string& reason) {
  if (!SysErrorActive() || !TProgram::Application || !TProgram::DeskTop)
    return false;
  try {
    auto dialog = std::make_unique<TDialog>(TRect(0, 0, 60, 9), "Device error");
    dialog->Options |= ofCentered;
    // Device on the first row, the reason wrapped below it.
    dialog->Insert(
        new TStaticText(TRect(2, 2, 58, 5), "\x03" + device + " failed:\r\x03" + reason));
    auto* retry = new TButton(TRect(16, 6, 28, 8), "~R~etry", cmOK, bfDefault);
    dialog->Insert(retry);
    dialog->Insert(new TButton(TRect(32, 6, 44, 8), "~C~ancel", cmCancel, bfNormal));
    retry->Select();
    return TProgram::Application->ExecuteDialog(dialog.get()) == cmOK;
  } catch (const std::bad_alloc&) {
    // No room to ask: the operation fails, as on Cancel.
    return false;
  }
}

}  // namespace tv
