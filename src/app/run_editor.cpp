#include "app/run_editor.h"

#include <cstring>
#include <string_view>

#include "app/terminal_loan.h"
#include "dos/environment.h"
#include "dos/exec.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"
#include "tv/views/status_line.h"

namespace {

// What a shell would read otherwise than as plain words: quotes, escapes,
// expansions, redirections, globs, comments, assignments. Blanks only
// split words, which the direct run does too.
constexpr std::string_view kShellCharacters = "|&;<>()$`\\\"'*?[#~=%\n";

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

std::string EditorValue() {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    std::string value = dos::GetEnv(name);
    if (value.find_first_not_of(" \t") != std::string::npos)
      return value;
  }
  return "vi";
}

// How an editor that ran ended, when that is worth a word; "" otherwise.
std::string HowItEnded(const dos::ExecResult& result) {
  // Short: the line holds the keys and the free memory too.
  if (result.Signal != 0) {
    const char* name = sigabbrev_np(result.Signal);
    return name ? std::string("Editor ended by SIG") + name
                : "Editor ended by signal " + std::to_string(result.Signal);
  }
  if (result.ExitCode != 0)
    return "Editor ended with code " + std::to_string(result.ExitCode);
  return {};
}

}  // namespace

std::vector<std::string> EditorCommand(const std::string& hostPath) {
  std::string value = EditorValue();
  if (value.find_first_of(kShellCharacters) != std::string::npos)
    // $0 is the value, as the shell names it in its own messages.
    return {"/bin/sh", "-c", value + " \"$@\"", value, hostPath};
  std::vector<std::string> command = SplitOnBlanks(value);
  command.push_back(hostPath);
  return command;
}

void RunEditor(tv::TProgram& app, const std::string& hostPath) {
  std::vector<std::string> command = EditorCommand(hostPath);
  std::vector<std::string> args(command.begin() + 1, command.end());
  dos::ExecResult result;
  {
    // Whatever happens while the editor has the terminal, the services come
    // back on at the end of this scope.
    TTerminalLoan loan;
    result = dos::ExecOnPath(command.front(), args);
  }
  app.Redraw();
  if (!result.Started()) {
    tv::MessageBox(
        "Cannot start the editor " + command.front() + ": " + std::strerror(result.Error) + ".",
        tv::mfError | tv::mfOKButton);
  } else if (std::string ended = HowItEnded(result); !ended.empty() && tv::TProgram::StatusLine) {
    tv::TProgram::StatusLine->SetPlainHint(ended, true);
  }
}
