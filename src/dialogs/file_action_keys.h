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
#include <memory>
#include <string>

class TTextMatcher;

namespace tv {
class TView;
}

// The keys that act on a chosen file wherever it is shown: F3 views it
// (over `from`, titled `name`), F4 runs the user's editor on it, Ctrl+Ins
// or Ctrl+K sends its host path to the terminal's clipboard (in the shell's
// $'...' quoting when it holds a control byte; the status line says which),
// Ctrl+O runs the command interpreter in its directory. The
// file is at `hostPath` (HostPathOf its entry). True when `keyCode` is one
// of them and so was handled. With `find`, F3 opens the viewer at the
// first match of it.
bool FileActionKey(uint16_t keyCode,
                   const std::string& hostPath,
                   const std::string& name,
                   tv::TView* from,
                   std::shared_ptr<const TTextMatcher> find = nullptr);
