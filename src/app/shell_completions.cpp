/*
 * Turns the command line's option table into completion scripts for bash, zsh and fish.
 * ShellCompletion picks one generator, and each walks the rules once, sorting options that take a
 * value into three cases: a fixed set of words, directory names, or free text that gets no
 * suggestions. Choices and TakesDirNames make that decision for all three, so a new kind of value
 * has to be handled in each generator. The shells differ in quoting, hence the separate escaping
 * helpers.
 */
#include "app/shell_completions.h"

#include <string_view>
#include <vector>

namespace {

// Follows a "# ..." heading on the same line, so only its second line needs a "#" of its own.
constexpr const char* kMadeFrom =
    "Made by the build from the command line's option table\n"
    "# (src/app/command_line.cpp): edit that instead.\n";

// The words a value may be ("file dir" of "file|dir"); "" for a free one.
std::string Choices(const TOptionRule& rule) {
  std::string_view value = rule.Value ? rule.Value : "";
  if (value.find('|') == std::string_view::npos)
    return {};
  std::string words(value);
  for (char& c : words)
    if (c == '|')
      c = ' ';
  return words;
}

// Whether the value names directories (--exclude's masks).
bool TakesDirNames(const TOptionRule& rule) {
  return rule.Value != nullptr && std::string_view(rule.Value) == "MASKS";
}

// The short name comes first and gets its dash here; the long one is stored with its leading
// dashes. Either may be missing.
std::vector<std::string> Names(const TOptionRule& rule) {
  std::vector<std::string> names;
  if (rule.Short)
    names.push_back(std::string{'-', rule.Short});
  if (rule.Long)
    names.emplace_back(rule.Long);
  return names;
}

// `text` inside single quotes, for bash and zsh.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  // A single quote cannot be escaped inside single quotes, so it closes them, adds an escaped
  // quote and opens them again: it's becomes 'it'\''s'.
  for (char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Bash(std::span<const TOptionRule> rules) {
  std::string all, chosen, dirs, free;
  for (const TOptionRule& rule : rules) {
    for (const std::string& name : Names(rule))
      all += (all.empty() ? "" : " ") + name;
    if (!rule.TakesValue)
      continue;
    // Joined with "|", the names form the pattern of a case branch in the script.
    std::string names;
    for (const std::string& name : Names(rule))
      names += (names.empty() ? "" : "|") + name;
    // Each option with fixed words needs a branch of its own, as the words differ. Directory and
    // free-text options only collect their names, and each group shares one branch below.
    if (std::string words = Choices(rule); !words.empty())
      chosen += "    " + names + ") COMPREPLY=($(compgen -W " + Quoted(words) +
                " -- \"$cur\")); return ;;\n";
    else if (TakesDirNames(rule))
      dirs += (dirs.empty() ? "" : "|") + names;
    else
      free += (free.empty() ? "" : "|") + names;
  }
  std::string out = std::string("# bash completion for quarvel. ") + kMadeFrom;
  out +=
      "_quarvel() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev= i\n"
      "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  # bash makes a word of the \"=\" in \"--kind=dir\".\n"
      "  if [[ $cur == = ]]; then\n"
      "    cur=\n"
      "  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
      "    prev=${COMP_WORDS[COMP_CWORD-2]}\n"
      "  fi\n"
      "  COMPREPLY=()\n"
      "  case $prev in\n";
  out += chosen;
  // A branch with no pattern would be a syntax error in the script, so an empty group is left out.
  if (!dirs.empty())
    out += "    " + dirs + ") COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n";
  if (!free.empty())
    out += "    " + free + ") return ;;\n";
  // The loop leaves i at the first "--" before the cursor, or at COMP_CWORD when there is none.
  // Option names are therefore offered only when i equals COMP_CWORD; otherwise a word starting
  // with "-" completes as a file.
  out +=
      "  esac\n"
      "  # After \"--\" every word is the mask.\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    [[ ${COMP_WORDS[i]} == -- ]] && break\n"
      "  done\n"
      "  if [[ $cur == -* ]] && ((i == COMP_CWORD)); then\n"
      "    COMPREPLY=($(compgen -W " +
      Quoted(all) +
      " -- \"$cur\"))\n"
      "    return\n"
      "  fi\n"
      "  compopt -o filenames 2>/dev/null\n"
      "  COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      "}\n"
      "complete -F _quarvel quarvel\n";
  return out;
}

// A text inside an _arguments spec's brackets or after its colons.
std::string ZshText(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Brackets and colons delimit the parts of a spec, so they are escaped along with the
    // backslash itself.
    if (c == '[' || c == ']' || c == ':' || c == '\\')
      out += '\\';
    out += c;
  }
  return out;
}

std::string Zsh(std::span<const TOptionRule> rules) {
  std::string out = std::string("#compdef quarvel\n# zsh completion for quarvel. ") + kMadeFrom;
  out += "_arguments -s -S";
  for (const TOptionRule& rule : rules) {
    std::vector<std::string> names = Names(rule);
    std::string spec;
    // What prints and exits takes nothing after it.
    if (rule.Alone)
      spec += "(- *)";
    // A value may be given again (--exclude); a flag counts once.
    if (TakesDirNames(rule))
      spec += "*";
    for (size_t i = 0; i < names.size(); ++i) {
      // A size above 2 tells a long name from a short one: "--kind" becomes "--kind=", while a
      // dash and one letter stay as they are.
      std::string one = spec + names[i] + (rule.TakesValue && names[i].size() > 2 ? "=" : "");
      one += "[" + ZshText(rule.Brief ? rule.Brief : "") + "]";
      if (rule.TakesValue) {
        // A lone blank as the action makes zsh show the value's description and offer no matches.
        std::string action = " ";
        if (std::string words = Choices(rule); !words.empty())
          action = "(" + words + ")";
        else if (TakesDirNames(rule))
          action = "_directories";
        // For a value of "file|dir" this appends ":file|dir:(file dir)", the description and then
        // the words to offer.
        one += ":" + ZshText(rule.Value ? rule.Value : "value") + ":" + action;
      }
      out += " \\\n  " + Quoted(one);
    }
  }
  out += " \\\n  '*:mask:_files'\n";
  return out;
}

// A text inside single quotes, for fish.
std::string FishQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    // Unlike bash and zsh, fish accepts a backslash before a quote or a backslash inside single
    // quotes, so the string need not be closed and reopened.
    if (c == '\'' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "'";
}

std::string Fish(std::span<const TOptionRule> rules) {
  std::string out = std::string("# fish completion for quarvel. ") + kMadeFrom;
  for (const TOptionRule& rule : rules) {
    std::string line = "complete -c quarvel";
    if (rule.Short)
      line += std::string(" -s ") + rule.Short;
    // The option -l wants the name without dashes, so the first two characters are skipped; a long
    // name must therefore start with "--".
    if (rule.Long)
      line += std::string(" -l ") + (rule.Long + 2);
    // The -x says that a value is required and keeps file names from being offered for it.
    if (rule.TakesValue) {
      if (std::string words = Choices(rule); !words.empty())
        line += " -x -a " + FishQuoted(words);
      else if (TakesDirNames(rule))
        line += " -x -a '(__fish_complete_directories)'";
      else
        line += " -x";
    }
    if (rule.Brief)
      line += " -d " + FishQuoted(rule.Brief);
    out += line + "\n";
  }
  return out;
}

}  // namespace

std::string ShellCompletion(TShell shell, std::span<const TOptionRule> rules) {
  switch (shell) {
    case TShell::kBash:
      return Bash(rules);
    case TShell::kZsh:
      return Zsh(rules);
    case TShell::kFish:
      return Fish(rules);
  }
  // Reached only by a value outside the enumerators, and gives an empty script.
  return {};
}
