/*
 * Splits a search mask into the directory to enter and the pattern to match, and decides whether
 * it is relative.
 */
#include "search/search_mask.h"

#include "dos/path.h"

TSearchMask SplitMask(const std::string& mask) {
  dos::SplitPath parts = dos::FSplit(mask);
  TSearchMask split;
  split.Pattern = parts.Name + parts.Ext;
  split.Relative = IsRelativeMask(mask);
  if (!split.Relative)
    split.Dir = PrepareMaskDir(parts.Dir);
  return split;
}

std::string TrimLeft(const std::string& text) {
  // Only spaces count as blanks; a tab stays.
  size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimRight(std::string text) {
  size_t last = text.find_last_not_of(' ');
  text.resize(last == std::string::npos ? 0 : last + 1);
  return text;
}

bool IsRelativeMask(const std::string& mask) {
  std::string trimmed = TrimLeft(TrimRight(mask));
  if (trimmed.empty())
    return true;
  if (dos::IsSeparator(trimmed[0]))
    return false;
  // A colon second is enough: "D:*.TXT" is absolute though no separator follows.
  return !(trimmed.size() >= 2 && trimmed[1] == ':');
}

std::string PrepareMaskDir(const std::string& dirPart) {
  std::string dir = dirPart;
  size_t n = dir.size();
  // At most one separator goes: "C:\SRC\\" becomes "C:\SRC\".
  if (n >= 2 && dos::IsSeparator(dir[n - 1]) && dir[n - 2] != ':')
    dir.pop_back();
  return dir;
}
