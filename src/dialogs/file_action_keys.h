#pragma once
// The windows and dialogs the finder opens over itself. Its parts:
//   show_file_info  an Information window on one entry (info_window, info_view)
//   ask_yes_no      the Yes/No question put before printing
//   view_file       the viewer: viewer_window, its file_viewer inside, and
//                   file_pager, which reads the file's pages on demand
//   edit_file       asks the application (cmEditFile) to run the editor
//   help_window     the help: help_view lays out help_text's table
//   file_action_keys (here) F3 and F4 on a chosen file, wherever it is shown
// How data flows: a view hands an entry (or its DOS directory and name)
// in; the entry's text is copied or its host path worked out, and the
// window opened over the desktop, or run modally over a modal view.

#include <cstdint>
#include <string>

namespace tv {
class TView;
}

// The keys that act on a chosen file wherever it is shown: F3 views it
// (over `from`, titled `name`), F4 runs the user's editor on it, Ctrl+Ins
// copies its host path to the terminal's clipboard (and says so on the
// status line), Ctrl+O runs the command interpreter in its directory. The
// file is at `hostPath` (HostPathOf its entry). True when `keyCode` is one
// of them and so was handled.
bool FileActionKey(uint16_t keyCode,
                   const std::string& hostPath,
                   const std::string& name,
                   tv::TView* from);
