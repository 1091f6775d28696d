#include "app/dos_shell.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "dos/environment.h"
#include "dos/exec.h"
#include "tv/app/program.h"
#include "tv/app/services_guard.h"

namespace {

void WriteStandardOutput(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void RunInterpreter() {
  std::string path = dos::GetEnv("COMSPEC");
  if (path.empty())
    return;
  // Ctrl+C and Ctrl+\ belong to the interpreter while it runs; it starts
  // with their default handling.
  dos::IgnoreInterrupts ignoring;
  dos::Exec(path);
}

}  // namespace

void RunCommandShell(tv::TProgram& app) {
  {
    // Whatever happens while the interpreter has the terminal, even heap
    // exhaustion, the services come back on at the end of this scope.
    tv::TServicesGuard handOff(tv::TServicesGuard::Off);
    WriteStandardOutput("Type EXIT to return...");
    RunInterpreter();
  }
  app.Redraw();
}
