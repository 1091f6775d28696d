#include "dialogs/view_file.h"

#include <memory>
#include <new>

#include "dialogs/file_pager.h"
#include "dialogs/viewer_window.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"
#include "tv/views/desktop.h"

using namespace tv;

void ViewFile(const std::string& hostPath, const std::string& title, TView* from) {
  if (!TProgram::DeskTop)
    return;
  std::string reason;
  std::unique_ptr<TFilePager> pager;
  std::unique_ptr<TViewerWindow> window;
  try {
    pager = TFilePager::Open(hostPath, reason);
    if (pager)
      window =
          std::make_unique<TViewerWindow>(TProgram::DeskTop->GetExtent(), title, std::move(pager));
  } catch (const std::bad_alloc&) {
    reason = "Not enough memory";
  }
  if (!window) {
    MessageBox("Cannot view " + title + ": " + reason + ".", mfError | mfOKButton);
    return;
  }
  TView* top = from ? from->TopView() : nullptr;
  if (top && top != TProgram::Application) {
    TProgram::DeskTop->ExecView(window.get());
  } else {
    TProgram::DeskTop->Insert(window.release());
  }
}
