#pragma once

// A storm of masks and names as a user might type them, or worse; and the
// few promises that the mask's split and the wildcard match keep for any
// of them. The storm test and the fuzz target of the two share both.
#include <string>

#include "dos/path.h"
#include "dos/wildcard.h"
#include "search/query/search_mask.h"

template <class Choices>
class MaskStorm {
 public:
  explicit MaskStorm(Choices& choices) : choices_(choices) {}

  int Below(int n) { return choices_.Below(n); }

  // Mostly the characters that mean something in a mask, some of anything.
  std::string Text(int maxLength) {
    static const std::string kMeaningful = "*?.\\/:  aAzZ09~-_";
    std::string s;
    for (int i = Below(maxLength + 1); i > 0; --i)
      s += Below(4) ? kMeaningful[static_cast<size_t>(Below(static_cast<int>(kMeaningful.size())))]
                    : static_cast<char>(Below(256));
    return s;
  }

  // A mask, now and then a long one or one behind a long run of
  // separators, colons or points.
  std::string Mask() {
    std::string mask = Text(Below(100) == 0 ? 5000 : 40);
    if (Below(50) == 0)
      mask = std::string(static_cast<size_t>(Below(3000)), "\\/:."[Below(4)]) + mask;
    return mask;
  }

 private:
  Choices& choices_;
};

// "" when the split of `mask` keeps its promises, else the first it broke.
inline std::string CheckMaskSplit(const std::string& mask) {
  TSearchMask split = SplitMask(mask);
  // The pattern is the last part of the mask: it holds no separator.
  if (split.Pattern.find_first_of("\\/") != std::string::npos)
    return "a separator in the pattern " + split.Pattern;
  if (split.Pattern.size() > mask.size())
    return "a pattern longer than the mask";
  // The first of several masks decides.
  if (split.Relative != IsRelativeMask(mask.substr(0, mask.find(';'))))
    return "relative by the split but not by IsRelativeMask, or the other way";
  dos::SplitPath parts = dos::FSplit(mask);
  if (parts.Dir.size() > dos::kMaxDirPart || parts.Name.size() > dos::kMaxNamePart ||
      parts.Ext.size() > dos::kMaxExtPart)
    return "a part of FSplit past its limit";
  for (const std::string& component : dos::ParseDosPath(mask).Components)
    if (component.empty())
      return "an empty component of the path";
  return {};
}

// "" when the match keeps its promises for `name`, else the first it
// broke: everything matches "*.*", and a name without wildcards matches
// itself (but "." and "..", which name directories, not files; and `;`
// parts one mask from the next). `pattern`
// is matched too, to see that any pattern is taken.
inline std::string CheckWildcard(const std::string& pattern, const std::string& name) {
  dos::MatchesWildcard(pattern, name);
  if (name.empty())
    return {};
  if (!dos::MatchesWildcard("*.*", name))
    return "*.* does not match " + name;
  if (name.find_first_of("*?;") == std::string::npos && name != "." && name != ".." &&
      !dos::MatchesWildcard(name, name))
    return name + " does not match itself";
  return {};
}
