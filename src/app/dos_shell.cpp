#include "app/dos_shell.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "app/terminal_loan.h"
#include "dos/environment.h"
#include "dos/exec.h"
#include "dos/write_all.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"

namespace {

void WriteStandardOutput(std::string_view text) {
  // Nothing to be done about a terminal that takes no more.
  std::string ignored;
  dos::WriteAll(STDOUT_FILENO, text, ignored);
}

// Runs the interpreter that COMSPEC names; empty when it ran (or there is
// none to run), else why it could not be started.
std::string RunInterpreter(const std::string& hostDir) {
  std::string path = dos::GetEnv("COMSPEC");
  if (path.empty())
    return {};
  // The interpreter starts with the default handling of Ctrl+C and Ctrl+\.
  dos::ExecResult result = hostDir.empty() ? dos::Exec(path) : dos::ExecIn(hostDir, path);
  if (result.Started())
    return {};
  if (!hostDir.empty() && access(hostDir.c_str(), X_OK) != 0)
    return "Cannot open a shell in " + hostDir + ": " + std::strerror(errno) + ".";
  return "Cannot run " + path + " (COMSPEC): " + dos::ExecFailureText(path, result.Error) + ".";
}

}  // namespace

void RunCommandShell(tv::TProgram& app, const std::string& hostDir) {
  std::string failure;
  {
    // Whatever happens while the interpreter has the terminal, even heap
    // exhaustion, the services come back on at the end of this scope.
    TTerminalLoan loan;
    // In lower case, as the shells here take the word; the prompt that
    // follows gets a line of its own.
    WriteStandardOutput("Type exit to return...\n");
    failure = RunInterpreter(hostDir);
  }
  app.Redraw();
  if (!failure.empty())
    tv::MessageBox(failure, tv::mfError | tv::mfOKButton);
}
