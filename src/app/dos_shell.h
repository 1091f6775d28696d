#pragma once

namespace tv {
class TProgram;
}

// File, DOS shell: hands the terminal to the command interpreter named by
// COMSPEC and, once it ends, takes the terminal back and redraws `app`
// completely. Whether the interpreter could be started, and how it ended,
// makes no difference: there is no message either way.
void RunCommandShell(tv::TProgram& app);
