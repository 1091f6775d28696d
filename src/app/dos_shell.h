#pragma once

#include <string>

namespace tv {
class TProgram;
}

// File, DOS shell: hands the terminal to the command interpreter named by
// COMSPEC and, once it ends, takes the terminal back and redraws `app`
// completely. How the interpreter ended makes no difference; when COMSPEC
// names a program that cannot be started, a message then names it and says
// why. An empty COMSPEC runs nothing and says nothing.
//
// With `hostDir`, the interpreter starts in that host directory (the
// finder stays where it stands); one that cannot be entered is said so.
void RunCommandShell(tv::TProgram& app, const std::string& hostDir = {});
