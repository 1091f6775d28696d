#include "app/dos_shell.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "dos/environment.h"
#include "dos/exec.h"
#include "tv/app/program.h"
#include "tv/app/services.h"

namespace {

// The host gives a program's memory back by itself; there is no block to
// shrink or grow, so both ends of the heap are nothing in particular.
void* const kHeapTop = nullptr;
void* const kHeapEnd = nullptr;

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
  tv::DoneSysError();
  tv::DoneEvents();
  tv::DoneVideo();
  tv::DoneMemory();
  tv::SetMemTop(kHeapTop);
  WriteStandardOutput("Type EXIT to return...");
  RunInterpreter();
  tv::SetMemTop(kHeapEnd);
  tv::InitMemory();
  tv::InitVideo();
  tv::InitEvents();
  tv::InitSysError();
  app.Redraw();
}
