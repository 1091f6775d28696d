// Writes what the build makes from the command line's option table: the
// ways to call the program, one a line, for the man page's SYNOPSIS
// (tools/gen_help.awk), and the completions for bash, zsh and fish.
//
//   gen_cli_tables SYNOPSIS_FILE COMPLETIONS_DIR
//
// COMPLETIONS_DIR gets `quarvel` (bash), `_quarvel` (zsh) and
// `quarvel.fish`, named as the shells look for them.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/command_line.h"
#include "app/shell_completions.h"

namespace {

bool Write(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    std::fprintf(stderr, "gen_cli_tables: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: gen_cli_tables SYNOPSIS_FILE COMPLETIONS_DIR\n", stderr);
    return 2;
  }
  std::string synopsis;
  for (const std::string& form : CommandLineUsage())
    synopsis += form + "\n";
  std::string dir = argv[2];
  bool ok = Write(argv[1], synopsis) &&
            Write(dir + "/quarvel", ShellCompletion(TShell::kBash, CommandLineRules())) &&
            Write(dir + "/_quarvel", ShellCompletion(TShell::kZsh, CommandLineRules())) &&
            Write(dir + "/quarvel.fish", ShellCompletion(TShell::kFish, CommandLineRules()));
  return ok ? 0 : 1;
}
