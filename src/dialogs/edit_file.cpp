/*
 * Passes requests to the application as command events whose info points at the caller's string,
 * which must stay alive until Message returns.
 */
#include "dialogs/edit_file.h"

#include "tv/app/program.h"

void ShellInDirectory(const std::string& hostDir) {
  // The cast only fits the info parameter; TFinderApp reads the string as const.
  if (tv::TProgram::Application)
    tv::Message(tv::TProgram::Application, tv::evCommand, cmShellInDir,
                const_cast<std::string*>(&hostDir));
}

void EditFile(const std::string& hostPath) {
  if (tv::TProgram::Application)
    tv::Message(tv::TProgram::Application, tv::evCommand, cmEditFile,
                const_cast<std::string*>(&hostPath));
}
