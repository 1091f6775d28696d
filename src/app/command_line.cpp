/*
 * Turns the program's arguments into a TCommandLine, and a mask given as a host path into a DOS
 * mask. Parsing is driven by kRules: ParseCommandLine finds the rule for an argument and calls its
 * Apply, which writes into the line and answers with an empty string or a complaint. Checks that
 * concern several options wait until all arguments are read, so they do not depend on the options'
 * order; CheckSearchOptions comes last and also builds the text matcher. The usage lines come from
 * the same table. CommandLineMask works apart from the parser, on the mounted drives and the
 * working directory, and may change the current directory.
 */
#include "app/command_line.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "dos/current_dir.h"
#include "dos/drives.h"
#include "dos/path.h"
#include "search/query/search_mask.h"
#include "search/query/text_matcher.h"
#include "tv/core/text.h"

namespace {

using TAction = TCommandLine::TAction;

std::string NoSize(const std::string& size) {
  return "'" + size + "' is no size (bytes, or a number with K, M or G)";
}

// Of --list and --index the later one wins, since each overwrites Action, while a help or version
// action once set stays. The result is empty in both cases, so a rule can return it directly as
// its own "no complaint".
std::string SetAction(TCommandLine& line, TAction action) {
  // --help and --version win over everything else; --list over the screen.
  if (line.Action == TAction::kHelp || line.Action == TAction::kVersion)
    return {};
  line.Action = action;
  return {};
}

// Each rule's value name (or its words) and its few words for the shells
// follow its parser.
const TOptionRule kRules[] = {
    {"--help", 'h', false, false,
     [](TCommandLine& line, const std::string&) { return SetAction(line, TAction::kHelp); },
     nullptr, "print the usage and exit", true},
    {"--version", 0, false, false,
     [](TCommandLine& line, const std::string&) { return SetAction(line, TAction::kVersion); },
     nullptr, "print the version and exit", true},
    {"--list", 0, false, false,
     [](TCommandLine& line, const std::string&) { return SetAction(line, TAction::kList); },
     nullptr, "print the host paths found, without the screen", false, "[--] MASK"},
    // The index checked against the disk.
    {"--index", 0, false, false,
     [](TCommandLine& line, const std::string&) { return SetAction(line, TAction::kIndex); },
     nullptr, "build or refresh the index of each directory", false, "[DIR...]"},
    {"--forget", 0, false, false,
     [](TCommandLine& line, const std::string&) {
       // Only a flag here: whether --index is there too is checked after the last argument, so
       // --forget may come before it.
       line.Forget = true;
       return std::string();
     },
     nullptr, "remove the index of each directory", false, nullptr, "--index"},
    {"--no-index", 0, false, false,
     [](TCommandLine& line, const std::string&) {
       line.Search.NoIndex = true;
       return std::string();
     },
     nullptr, "walk the disk even where an index holds it", false, nullptr, "screen --list"},
    {nullptr, '0', false, true,
     [](TCommandLine& line, const std::string&) {
       line.NulSeparated = true;
       return std::string();
     },
     nullptr, "end each path with a NUL byte"},
    // What Find with options asks for.
    {"--containing", 0, true, true,
     [](TCommandLine& line, const std::string& text) {
       // The text is stored before it is judged. An empty one can arrive as "--containing=" and is
       // refused here, because CheckSearchOptions reads an empty Text as "option not given".
       line.Search.Containing.Text = text;
       return text.empty() ? std::string("no text to look for") : std::string();
     },
     "TEXT", "only files that hold the text"},
    {"--regex", 0, false, true,
     [](TCommandLine& line, const std::string&) {
       // The expression is not compiled here, as --containing may still follow; CheckSearchOptions
       // does that once both are known.
       line.Search.Containing.Regex = true;
       return std::string();
     },
     nullptr, "the text is a regular expression"},
    {"--match-case", 0, false, true,
     [](TCommandLine& line, const std::string&) {
       line.Search.Containing.MatchCase = true;
       return std::string();
     },
     nullptr, "letters of the text match in their case"},
    {"--min-size", 0, true, true,
     [](TCommandLine& line, const std::string& size) {
       return ParseSize(size, line.Search.MinSize) ? std::string() : NoSize(size);
     },
     "SIZE", "files of at least so many bytes (K, M, G)"},
    {"--max-size", 0, true, true,
     [](TCommandLine& line, const std::string& size) {
       return ParseSize(size, line.Search.MaxSize) ? std::string() : NoSize(size);
     },
     "SIZE", "files of at most so many bytes (K, M, G)"},
    {"--changed-within", 0, true, true,
     [](TCommandLine& line, const std::string& days) {
       return ParseDays(days, line.Search.WithinDays)
                  ? std::string()
                  : "'" + days + "' is no number of days from 1 to 100000";
     },
     "DAYS", "changed within so many days"},
    {"--kind", 0, true, true,
     [](TCommandLine& line, const std::string& kind) {
       if (kind == "file")
         line.Search.Kind = TEntryKind::Files;
       else if (kind == "dir")
         line.Search.Kind = TEntryKind::Dirs;
       else
         return "'" + kind + "' is neither file nor dir";
       return std::string();
     },
     "file|dir", "files only or directories only"},
    {"--hidden", 0, false, true,
     [](TCommandLine& line, const std::string&) {
       line.Search.Hidden = true;
       return std::string();
     },
     nullptr, "search below hidden directories too"},
    {"--exclude", 0, true, true,
     [](TCommandLine& line, const std::string& masks) {
       std::string why;
       // The reason comes from ParseLeaveOut itself, unlike the size, day and depth rules, which
       // word their own message around the value.
       return ParseLeaveOut(masks, line.Search.LeaveOut, why) ? std::string() : why;
     },
     "MASKS", "leave out directories of these names"},
    {"--max-depth", 0, true, true,
     [](TCommandLine& line, const std::string& depth) {
       return ParseDepth(depth, line.Search.MaxDepth)
                  ? std::string()
                  : "'" + depth + "' is no number of levels from 0 to 100000";
     },
     "N", "enter at most N levels below the start"},
    {"--one-file-system", 0, false, true,
     [](TCommandLine& line, const std::string&) {
       line.Search.OneFileSystem = true;
       return std::string();
     },
     nullptr, "stay on the start's file system"},
    {"--order", 0, true, true,
     [](TCommandLine& line, const std::string& order) {
       return ParseOrder(order, line.Search.Order)
                  ? std::string()
                  : "'" + order + "' is none of name, newest, size and dir";
     },
     "name|newest|size|dir", "the order of the list"},
};

// Needed for rules without a long name: the one with Short '0' is called "-0" in messages and in
// the usage.
std::string NameOf(const TOptionRule& rule) {
  return rule.Long ? std::string(rule.Long) : std::string{'-', rule.Short};
}

// The rule for `arg` ("--name", "--name=value" or "-x"), or nullptr; an
// inline value goes to `value`.
const TOptionRule* FindRule(std::string_view arg, std::string& value, bool& inlineValue) {
  inlineValue = false;
  for (const TOptionRule& rule : kRules) {
    if (rule.Long && arg.starts_with("--")) {
      // Without a '=' find gives npos and the name is the whole argument. The name must match in
      // full, so abbreviations such as "--min" are unknown options.
      std::string_view name = arg.substr(0, arg.find('='));
      if (name != rule.Long)
        continue;
      // Only the first '=' separates: "--containing=a=b" gives the value "a=b". "--kind=" gives an
      // empty value but still sets inlineValue, so the parser does not take the next argument in
      // its place.
      if (name.size() < arg.size()) {
        value = std::string(arg.substr(name.size() + 1));
        inlineValue = true;
      }
      return &rule;
    }
    // Exactly two characters, so short options cannot be run together: "-0h" matches no rule.
    if (rule.Short && arg.size() == 2 && arg[0] == '-' && arg[1] == rule.Short)
      return &rule;
  }
  return nullptr;
}

// The directory `dir` of the host made absolute and real (links and ".."
// resolved); "" when it does not exist.
std::string RealDir(const std::string& dir) {
  char buffer[PATH_MAX];
  // When realpath fails it sets errno, which CommandLineMask puts into its message. An empty `dir`
  // stands for the working directory.
  if (!realpath(dir.empty() ? "." : dir.c_str(), buffer))
    return {};
  return buffer;
}

// The DOS path of the host directory `real` (absolute, resolved) on the
// drive whose root holds it most closely; "" when no drive does.
std::string DosDirOfHost(const std::string& real) {
  // Roots may lie inside one another, so the longest that holds the path wins. With C: on "/" and
  // D: on "/home/user", "/home/user/src" becomes "D:\src\" and "/etc" becomes "C:\etc\".
  const dos::Drive* best = nullptr;
  size_t bestLength = 0;
  for (char letter : dos::DriveLetters()) {
    const dos::Drive* drive = dos::FindDrive(letter);
    if (!drive)
      continue;
    // Trailing slashes go, so that lengths compare fairly and the test for a '/' right after the
    // root works; a lone "/" is kept.
    std::string root = drive->Root;
    while (root.size() > 1 && root.back() == '/')
      root.pop_back();
    // The character after the root must be a slash, or a root "/home/us" would seem to hold
    // "/home/user".
    bool holds = root == "/" || real == root ||
                 (real.starts_with(root) && real.size() > root.size() && real[root.size()] == '/');
    // The comparison is strict: of two drives with equally long roots, the one DriveLetters gives
    // first is kept.
    if (holds && (!best || root.size() > bestLength)) {
      best = drive;
      bestLength = root.size();
    }
  }
  if (!best)
    return {};
  std::string dos{best->Letter, ':', '\\'};
  std::string_view rest = std::string_view(real).substr(bestLength == 1 ? 1 : bestLength);
  while (!rest.empty() && rest.front() == '/')
    rest.remove_prefix(1);
  for (char c : rest)
    dos += c == '/' ? '\\' : c;
  // The result ends in exactly one backslash, so the caller can append a pattern at once. For the
  // drive's root itself `rest` is empty and the "D:\" begun above already has it.
  if (dos.back() != '\\')
    dos += '\\';
  return dos;
}

}  // namespace

// The span refers to a table that lives as long as the program, so callers may keep it.
std::span<const TOptionRule> CommandLineRules() {
  return kRules;
}

namespace {

// Whether `rule` shows in the usage's way to call the program that `way`
// starts ("--list"; "screen" for the program's screen).
bool GoesWith(const TOptionRule& rule, std::string_view way) {
  // For a ListOnly rule the answer is settled here and With is not looked at.
  if (rule.ListOnly)
    return way == "--list";
  // Takes With apart word by word. For "screen --list" and the way "--list", the first word is 6
  // long and differs, 7 characters are dropped with the blank, and the second word matches. The
  // min calls handle the last word, which has no blank after it.
  for (std::string_view with = rule.With ? rule.With : ""; !with.empty();) {
    size_t end = std::min(with.find(' '), with.size());
    if (with.substr(0, end) == way)
      return true;
    with.remove_prefix(std::min(end + 1, with.size()));
  }
  return false;
}

// " [--kind file|dir]" for each option that goes with `way`.
std::string OptionsOf(std::string_view way) {
  std::string text;
  for (const TOptionRule& rule : kRules)
    if (GoesWith(rule, way))
      text += " [" + NameOf(rule) + (rule.Value ? std::string(" ") + rule.Value : "") + "]";
  return text;
}

}  // namespace

// One pass over the table fills both kinds of line: rules with Operands each add a form, while
// those marked Alone gather into `alone`, which becomes "-h | --help | --version" and is added
// last. The order of kRules is therefore the order shown.
std::vector<std::string> CommandLineUsage() {
  std::vector<std::string> forms{"quarvel" + OptionsOf("screen") + " [MASK]"};
  std::string alone;
  for (const TOptionRule& way : kRules) {
    if (way.Alone) {
      if (way.Short)
        alone += std::string(alone.empty() ? "" : " | ") + '-' + way.Short;
      if (way.Long)
        alone += std::string(alone.empty() ? "" : " | ") + way.Long;
    } else if (way.Operands) {
      // A way of its own (--list), with the options that go with it.
      forms.push_back("quarvel " + NameOf(way) + OptionsOf(NameOf(way)) + " " + way.Operands);
    }
  }
  forms.push_back("quarvel " + alone);
  return forms;
}

// Expects a fresh `line`, since it adds to what is there. After a false return `line` may be
// partly filled and only `error` is of use.
bool ParseCommandLine(std::span<const char* const> args, TCommandLine& line, std::string& error) {
  bool optionsEnded = false;
  std::string listOnly;  // the first option given that needs --list
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // An empty argument and a single "-" are too short to be options and count as operands, as
    // does everything after "--".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      // Operands after --index are directories, any number of them. One given before it is still
      // taken for a mask, and is moved over after the loop.
      if (line.Action == TAction::kIndex) {
        line.IndexDirs.emplace_back(arg);
        continue;
      }
      if (line.HasMask) {
        error = "more than one mask: '" + line.Mask + "' and '" + std::string(arg) + "'";
        return false;
      }
      line.Mask = std::string(arg);
      line.HasMask = true;
      continue;
    }
    std::string value;
    bool inlineValue = false;
    const TOptionRule* rule = FindRule(arg, value, inlineValue);
    if (!rule) {
      error = "unknown option '" + std::string(arg) + "'";
      return false;
    }
    if (inlineValue && !rule->TakesValue) {
      error = NameOf(*rule) + " takes no value";
      return false;
    }
    if (rule->TakesValue && !inlineValue) {
      if (i + 1 >= args.size()) {
        error = NameOf(*rule) + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like: "--containing --regex" looks for the
      // text "--regex". Advancing `i` keeps it from being read again as an option.
      value = args[++i];
    }
    if (rule->ListOnly && listOnly.empty())
      listOnly = NameOf(*rule);
    std::string why = rule->Apply(line, value);
    if (!why.empty()) {
      error = NameOf(*rule) + ": " + why;
      return false;
    }
  }
  // Checked only now because --list may follow the options that need it, as in "-0 --list *.c".
  // Help and version are excused.
  if (!listOnly.empty() && line.Action != TAction::kList && line.Action != TAction::kHelp &&
      line.Action != TAction::kVersion) {
    error = listOnly + " goes with --list";
    return false;
  }
  // "a --index b c" arrives with Mask "a" and IndexDirs {b, c}; inserting at the front restores
  // the order {a, b, c}. This has to precede the test that --forget has a directory, so that one
  // given before --index counts.
  if (line.Action == TAction::kIndex && line.HasMask) {
    line.IndexDirs.insert(line.IndexDirs.begin(), line.Mask);
    line.Mask.clear();
    line.HasMask = false;
  }
  if (line.Forget && line.Action != TAction::kIndex && line.Action != TAction::kHelp &&
      line.Action != TAction::kVersion) {
    error = "--forget goes with --index";
    return false;
  }
  if (line.Forget && line.IndexDirs.empty()) {
    error = "--forget needs a directory";
    return false;
  }
  if (line.Action == TAction::kList && !line.HasMask) {
    error = "--list needs a mask";
    return false;
  }
  // Blanks and ";" alone name nothing to look for.
  if (line.Action == TAction::kList && line.Mask.find_first_not_of(" ;") == std::string::npos) {
    error = "--list needs a mask, and '" + line.Mask + "' is empty";
    return false;
  }
  return CheckSearchOptions(line.Search, error);
}

bool CheckSearchOptions(TSearchOptions& o, std::string& error) {
  const TTextQuery& text = o.Containing;
  // Reached with either flag but no text. When both flags are given, the message names --regex.
  if (text.Text.empty() && (text.Regex || text.MatchCase)) {
    error = std::string(text.Regex ? "--regex" : "--match-case") + " goes with --containing";
    return false;
  }
  if (!text.Text.empty()) {
    std::string why;
    // A null matcher means the text cannot be used, with the reason in `why`. Without a text this
    // step is skipped and o.Matcher stays as it was.
    o.Matcher = TTextMatcher::Make(text, &why);
    if (!o.Matcher) {
      error = "--containing: " + why;
      return false;
    }
  }
  // A negative size means no limit, so only two limits really given are compared. Equal ones pass
  // and ask for files of exactly that size.
  if (o.MinSize >= 0 && o.MaxSize >= 0 && o.MinSize > o.MaxSize) {
    error = "--max-size is below --min-size: nothing could be found";
    return false;
  }
  return true;
}

// A mask with a drive, or one starting with a backslash, goes unchanged to the length check. A
// host path is rewritten first, and a plain pattern only has its working directory checked.
bool CommandLineMask(const std::string& given,
                     int maxLength,
                     std::string& mask,
                     std::string& error) {
  mask = given;
  // Only the first mask says where the search starts: a slash in a later
  // one ("*.txt;C:/sub/*.c") belongs to a directory part that is ignored.
  std::string_view first = std::string_view(given).substr(0, given.find(';'));
  if (first.find('/') != std::string_view::npos && !dos::HasDrive(given)) {
    size_t slash = first.rfind('/');
    std::string dir = given.substr(0, slash);
    std::string real = RealDir(slash == 0 ? "/" : dir);
    if (real.empty()) {
      error =
          "cannot search " + (slash == 0 ? std::string("/") : dir) + ": " + std::strerror(errno);
      return false;
    }
    std::string dosDir = DosDirOfHost(real);
    if (dosDir.empty()) {
      error = "no drive holds " + real + " (see QUARVEL_DRIVES)";
      return false;
    }
    mask = dosDir + given.substr(slash + 1);
  } else if (!dos::HasDrive(given) && !given.starts_with('\\')) {
    // A mask of the working directory: that directory, and no other, must
    // be on a drive (else the drive's root would be searched in its place).
    std::string real = RealDir(".");
    if (real.empty()) {
      error = std::string("cannot search the working directory: ") + std::strerror(errno);
      return false;
    }
    // The path found is used only as a test; the mask itself stays relative.
    if (DosDirOfHost(real).empty()) {
      error = "no drive holds " + real + " (see QUARVEL_DRIVES)";
      return false;
    }
  }
  if (tv::TextWidth(mask) <= maxLength)
    return true;
  // Too long for the mask line: stand in its directory, search the pattern.
  TSearchMask split = SplitMask(mask);
  if (!split.Relative) {
    // The directory must be entered before the mask is cut to its pattern, as the pattern alone is
    // looked up in the current directory. The change stays in force after the return.
    if (dos::Status status = dos::ChDir(split.Dir); !status.Ok()) {
      error = "cannot enter " + split.Dir + ": " + status.Message();
      return false;
    }
  }
  mask = split.Pattern;
  if (tv::TextWidth(mask) > maxLength) {
    error =
        "the pattern '" + mask + "' is longer than " + std::to_string(maxLength) + " characters";
    return false;
  }
  return true;
}
