/*
 * Cuts a typed mask into the directory where the walk starts and the patterns it looks for. The
 * first mask alone settles the directory and whether the whole is relative; each later one gives
 * only its name and extension, joined on with a semicolon.
 */
#include "search/query/search_mask.h"

#include "dos/path.h"

TSearchMask SplitMask(const std::string& mask) {
  size_t semi = mask.find(';');
  // The first mask says where the walk starts.
  std::string first = mask.substr(0, semi);
  // Blanks at the end of a lone mask are kept; only those before a semicolon go.
  if (semi != std::string::npos)
    first = TrimRight(first);
  dos::SplitPath parts = dos::FSplit(first);
  TSearchMask split;
  split.Pattern = parts.Name + parts.Ext;
  split.Relative = IsRelativeMask(first);
  if (!split.Relative)
    split.Dir = PrepareMaskDir(parts.Dir);
  else
    split.IgnoredDir = TrimLeft(parts.Dir);
  // The others add names only; blanks beside a `;` go, and so do empty
  // masks.
  while (semi != std::string::npos) {
    size_t from = semi + 1;
    semi = mask.find(';', from);
    std::string next = TrimLeft(mask.substr(from, semi == std::string::npos ? semi : semi - from));
    if (semi != std::string::npos)
      next = TrimRight(next);
    dos::SplitPath more = dos::FSplit(next);
    std::string pattern = more.Name + more.Ext;
    // The step to the next semicolon is already taken, so skipping here cannot loop forever.
    if (pattern.empty())
      continue;
    if (!split.Pattern.empty())
      split.Pattern += ';';
    split.Pattern += pattern;
  }
  return split;
}

std::string TrimLeft(const std::string& text) {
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
  return !(trimmed.size() >= 2 && trimmed[1] == ':');
}

std::string PrepareMaskDir(const std::string& dirPart) {
  std::string dir = dirPart;
  size_t n = dir.size();
  // "C:\SRC\" becomes "C:\SRC", while "C:\" keeps its backslash, as "C:" would mean another
  // directory.
  if (n >= 2 && dos::IsSeparator(dir[n - 1]) && dir[n - 2] != ':')
    dir.pop_back();
  return dir;
}
