#include "dialogs/file_action_keys.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "dialogs/edit_file.h"
#include "dialogs/view_file.h"
#include "dos/shell_quote.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"
#include "tv/app/services.h"
#include "tv/core/event.h"
#include "tv/views/status_line.h"

namespace {

void SayOnStatusLine(std::string text) {
  if (tv::TProgram::StatusLine)
    tv::TProgram::StatusLine->SetPlainHint(std::move(text), true);
}

}  // namespace

bool FileActionKey(uint16_t keyCode,
                   const std::string& hostPath,
                   const std::string& name,
                   tv::TView* from,
                   std::shared_ptr<const TTextMatcher> find) {
  switch (keyCode) {
    case tv::kbF3:
      ViewFile(hostPath, name, from, std::move(find));
      return true;
    case tv::kbF4: {
      // An editor handed a directory shows a listing of its own, not the
      // file asked for: refused as the viewer refuses it.
      struct stat st {};
      if (stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        tv::MessageBox("Cannot edit " + VisibleName(name) + ": " + std::strerror(EISDIR) + ".",
                       tv::mfError | tv::mfOKButton);
        return true;
      }
      EditFile(hostPath);
      return true;
    }
    // Ctrl+K for the keyboards without an Insert key. Whether the terminal
    // takes the sequence cannot be known: the status line says what was done.
    case tv::kbCtrlIns:
    case tv::kbCtrlK:
      if (dos::HoldsControlBytes(hostPath)) {
        // Pasted into a shell, a line end in the path would run what
        // follows it: the quoted path is one word.
        std::string quoted = dos::DollarQuoted(hostPath);
        tv::CopyToClipboard(quoted);
        SayOnStatusLine("Sent to the terminal's clipboard in $'...' quoting: " + quoted);
      } else {
        tv::CopyToClipboard(hostPath);
        SayOnStatusLine("Sent to the terminal's clipboard: " + hostPath);
      }
      return true;
    case tv::kbCtrlO: {
      size_t slash = hostPath.rfind('/');
      ShellInDirectory(slash == std::string::npos ? std::string(".")
                       : slash == 0               ? std::string("/")
                                                  : hostPath.substr(0, slash));
      return true;
    }
    default:
      return false;
  }
}
