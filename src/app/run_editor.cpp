#include "app/run_editor.h"

#include <cstring>

#include "app/terminal_loan.h"
#include "dos/environment.h"
#include "dos/exec.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"

namespace {

std::vector<std::string> SplitOnBlanks(const std::string& text) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < text.size()) {
    pos = text.find_first_not_of(" \t", pos);
    if (pos == std::string::npos)
      break;
    size_t end = text.find_first_of(" \t", pos);
    if (end == std::string::npos)
      end = text.size();
    words.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

}  // namespace

std::vector<std::string> EditorCommand() {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    std::vector<std::string> words = SplitOnBlanks(dos::GetEnv(name));
    if (!words.empty())
      return words;
  }
  return {"vi"};
}

void RunEditor(tv::TProgram& app, const std::string& hostPath) {
  std::vector<std::string> command = EditorCommand();
  std::vector<std::string> args(command.begin() + 1, command.end());
  args.push_back(hostPath);
  dos::ExecResult result;
  {
    // Whatever happens while the editor has the terminal, the services come
    // back on at the end of this scope.
    TTerminalLoan loan;
    result = dos::ExecOnPath(command.front(), args);
  }
  app.Redraw();
  if (!result.Started())
    tv::MessageBox(
        "Cannot start the editor " + command.front() + ": " + std::strerror(result.Error) + ".",
        tv::mfError | tv::mfOKButton);
}
