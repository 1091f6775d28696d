#pragma once

#include <span>
#include <string>
#include <vector>

#include "search/query/search_options.h"

// What the command line asks for: `quarvel [MASK]` opens the screen (with
// the finder on MASK, searching at once, when one is given); `quarvel
// --list [-0] [--] MASK` prints the host paths that MASK finds; -h, --help
// and --version print and exit.
struct TCommandLine {
  enum class TAction { kScreen, kList, kIndex, kHelp, kVersion };

  TAction Action = TAction::kScreen;
  // As given (a DOS mask or a host path with wildcards); empty for none.
  std::string Mask;
  bool HasMask = false;
  // --list -0: the paths end in NUL bytes instead of line ends.
  bool NulSeparated = false;
  // --containing, --regex, --match-case, --min-size, --max-size,
  // --changed-within, --kind, --hidden, --exclude, --max-depth,
  // --one-file-system, --order: what Find with options asks, with the same
  // meaning.
  TSearchOptions Search;
  // --index [--forget] [DIR...]: the directories to index (or to forget
  // the index of); none for the current drive's root.
  std::vector<std::string> IndexDirs;
  bool Forget = false;
};

// One option. A new option is one more rule in the table (and a field of
// TCommandLine for what it sets); the parser, the usage that --help and
// the man page show and the shell completions made at build time need no
// change.
struct TOptionRule {
  const char* Long;  // "--list"; nullptr when it has only a short name
  char Short;        // '0' for -0; 0 when it has only a long name
  bool TakesValue;   // given as "--name VALUE" or "--name=VALUE" ("-x VALUE")
  bool ListOnly;     // refused unless --list is given too
  // Records the option in `line`; "" when it is fine, else why `value`
  // cannot be used (a few words, without the option's name).
  std::string (*Apply)(TCommandLine& line, const std::string& value);
  // What the value is, as the usage names it: "SIZE"; or the words it may
  // be, between bars: "file|dir". nullptr when it takes none.
  const char* Value = nullptr;
  // What it does, in a few words, for the shells' completions.
  const char* Brief = nullptr;
  // It prints and exits, whatever else is given (--help, --version): the
  // usage shows it on a line of its own.
  bool Alone = false;
  // It is a way to call the program of its own (--list), which the usage
  // shows on a line of its own with these operands: "[--] MASK".
  const char* Operands = nullptr;
  // The ways it goes with beside --list's (its options are ListOnly): the
  // options of those that start one ("--index"), "screen" for the screen's,
  // separated by blanks.
  const char* With = nullptr;
};

// The rules the parser goes by.
std::span<const TOptionRule> CommandLineRules();

// The ways to call the program, one a line, as the usage and the man
// page's synopsis show them: the screen's ("quarvel [MASK]"), then each
// option that is a way of its own (--list) with the options that go with
// it, then the options that print and exit.
std::vector<std::string> CommandLineUsage();

// Reads the arguments after the program's name. False when they cannot be
// used; `error` then says why in one line (without the program's name).
// "--" ends the options: what follows is the mask, even if it begins with
// a dash. At most one mask.
bool ParseCommandLine(std::span<const char* const> args, TCommandLine& line, std::string& error);

// Whether the search options given go together: a --regex or --match-case
// needs --containing, the text must be one that can be looked for, the
// sizes must leave room. False with `error` saying why. The matcher made
// for the text is kept in `options`, for the search.
bool CheckSearchOptions(TSearchOptions& options, std::string& error);

// The DOS mask for a mask given on the command line. One whose first mask
// (before any ";") holds a slash and names no drive is a host path
// ("/etc/*.conf", "src/*.c;*.h"): its directory (made absolute against
// the working directory) must exist and lie on a mounted drive, and
// becomes that drive's DOS path; the later masks' directories are ignored,
// as in the mask line. A mask longer
// than `maxLength` characters (what the finder's mask line or the search
// take) is met by changing into its directory first and giving back the
// pattern alone. False with `error` saying why when the mask cannot be used.
bool CommandLineMask(const std::string& given,
                     int maxLength,
                     std::string& mask,
                     std::string& error);
