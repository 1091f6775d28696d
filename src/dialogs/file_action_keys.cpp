/*
 * Maps a key to an action on one file and tells the caller whether the key was used. Viewing and
 * copying are called directly, while the editor and the shell are asked of the application through
 * command events.
 */
#include "dialogs/file_action_keys.h"

#include "dialogs/edit_file.h"
#include "dialogs/view_file.h"
#include "tv/app/program.h"
#include "tv/app/services.h"
#include "tv/core/event.h"
#include "tv/views/status_line.h"

bool FileActionKey(uint16_t keyCode,
                   const std::string& hostPath,
                   const std::string& name,
                   tv::TView* from) {
  switch (keyCode) {
    case tv::kbF3:
      ViewFile(hostPath, name, from);
      return true;
    case tv::kbF4:
      EditFile(hostPath);
      return true;
    case tv::kbCtrlIns:
      tv::CopyToClipboard(hostPath);
      if (tv::TProgram::StatusLine)
        tv::TProgram::StatusLine->SetHint("Copied to the clipboard: " + hostPath, true);
      return true;
    case tv::kbCtrlO: {
      // The directory is cut from the path: "/a/b.txt" gives "/a", "/b.txt" gives "/" rather than
      // an empty string, and a bare name gives ".".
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
