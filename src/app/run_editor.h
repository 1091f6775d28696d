#pragma once

#include <string>
#include <vector>

namespace tv {
class TProgram;
}

// The user's editor, VISUAL, else EDITOR, else vi (a variable that is set
// but holds only blanks counts as unset), as the program and arguments
// that edit the file at `hostPath`: argv[0] is the program, looked up on
// the PATH when it has no slash.
//
// As git and less do: a plain value is split on blanks and the file comes
// last; a value with shell quoting or other shell characters
// ("/opt/my ed" --wait, $HOME/bin/ed) is given to /bin/sh as a script
// that ends in "$@", with the file as its one argument. The file's name is
// never part of the script.
std::vector<std::string> EditorCommand(const std::string& hostPath);

// Runs the user's editor on the file at `hostPath` with the terminal
// handed over as for the DOS shell: the services off, the editor run and
// waited for (Ctrl+C and Ctrl+\ belong to it meanwhile), the services on,
// `app` redrawn whole. An editor that cannot be started gives a message
// naming it and the reason; one that ends with a code other than 0 or by a
// signal is said so on the status line until the next key.
void RunEditor(tv::TProgram& app, const std::string& hostPath);
