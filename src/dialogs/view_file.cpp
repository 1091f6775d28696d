/*
 * Turns a path into a pager and the pager into a viewer window, then runs it modally or leaves it
 * on the desktop; a window still null means failure, explained by `reason`.
 */
#include "dialogs/view_file.h"

#include <memory>
#include <new>

#include "dialogs/file_pager.h"
#include "dialogs/file_viewer.h"
#include "dialogs/viewer_window.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"
#include "tv/core/text.h"
#include "tv/views/desktop.h"

using namespace tv;

namespace {}  // namespace

std::string VisibleName(const std::string& name) {
  std::string shown;
  for (char c : name) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, pass the test below 0x20
    // and be replaced.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      AppendUtf8(shown, VisibleChar(byte));
    else
      shown += c;
  }
  return shown;
}

void ViewFile(const std::string& hostPath,
              const std::string& title,
              TView* from,
              std::shared_ptr<const TTextMatcher> find) {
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
    MessageBox("Cannot view " + VisibleName(title) + ": " + reason + ".", mfError | mfOKButton);
    return;
  }
  if (find)
    window->Viewer->FindFrom(std::move(find), 0);
  TView* top = from ? from->TopView() : nullptr;
  if (top && top != TProgram::Application) {
    // Blocks until the viewer closes, so the unique_ptr keeps the window and destroys it on
    // return.
    TProgram::DeskTop->ExecView(window.get());
  } else {
    // The window must outlive this call, so the unique_ptr gives it up.
    TProgram::DeskTop->Insert(window.release());
  }
}
