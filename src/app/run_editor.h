#pragma once

#include <string>
#include <vector>

namespace tv {
class TProgram;
}

// The user's editor as a program and its arguments: VISUAL, else EDITOR,
// else vi, split on blanks (never given to a shell). A variable that is
// set but holds only blanks counts as unset.
std::vector<std::string> EditorCommand();

// Runs the user's editor on the file at `hostPath`, its one argument after
// those of the command, with the terminal handed over as for the DOS
// shell: the services off, the editor run and waited for (Ctrl+C and
// Ctrl+\ belong to it meanwhile), the services on, `app` redrawn whole. An
// editor that cannot be started gives a message naming it and the reason.
void RunEditor(tv::TProgram& app, const std::string& hostPath);
