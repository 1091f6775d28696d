#include "dos/wildcard.h"

#include "dos/case_fold.h"
#include "dos/path.h"

namespace dos {

namespace {

// The character at text[pos], folded: ASCII here, the rest through the
// case tables.
FoldedChar At(std::string_view text, size_t pos) {
  const char c = text[pos];
  if (static_cast<unsigned char>(c) < 0x80)
    return {static_cast<unsigned char>(AsciiUpper(c)), 1};
  return NextFoldedChar(text, pos);
}

// A field's text must end in the letters that follow the field's last star
// when they hold no `?` and are all ASCII: most texts fail there at once,
// before any run is tried. False only where no match can be; a text whose
// end is not ASCII is left to the whole match (its letters fold).
// The letters after a field's last star when they are plain ASCII; false
// when there is no star or they are not.
bool PlainEnd(std::string_view pattern, std::string_view& tail) {
  size_t star = pattern.rfind('*');
  if (star == std::string_view::npos)
    return false;
  tail = pattern.substr(star + 1);
  for (char c : tail)
    if (c == '?' || static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

// Whether a text can end in a field's plain end `tail`.
bool EndsLike(std::string_view tail, std::string_view text) {
  // Each of its letters is one character, of a byte or more.
  if (tail.size() > text.size())
    return false;
  std::string_view end = text.substr(text.size() - tail.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (static_cast<unsigned char>(end[i]) >= 0x80)
      return true;
    if (AsciiUpper(tail[i]) != AsciiUpper(end[i]))
      return false;
  }
  return true;
}

bool EndCanMatch(std::string_view pattern, std::string_view text) {
  std::string_view tail;
  return !PlainEnd(pattern, tail) || EndsLike(tail, text);
}

// One field once its plain end, if any, has been looked at.
bool MatchFieldRuns(std::string_view pattern, std::string_view text);

// One field: `*` any run, `?` one character or none once the text is used
// up. Backtracks only to the last star, so the cost stays linear-ish.
// Positions are byte offsets that step a whole character at a time.
bool MatchField(std::string_view pattern, std::string_view text) {
  // The most common field of all ("*.TXT", "NOTES.*"): anything.
  if (pattern == "*")
    return true;
  if (!EndCanMatch(pattern, text))
    return false;
  return MatchFieldRuns(pattern, text);
}

bool MatchFieldRuns(std::string_view pattern, std::string_view text) {
  size_t p = 0;
  size_t t = 0;
  size_t starP = std::string_view::npos;
  size_t starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
      continue;
    }
    if (p < pattern.size()) {
      const auto pc = static_cast<unsigned char>(pattern[p]);
      const auto tc = static_cast<unsigned char>(text[t]);
      if ((pc | tc) < 0x80) {
        // ASCII on both sides, the common case: one byte each.
        if (pc == '?' || AsciiUpper(pattern[p]) == AsciiUpper(text[t])) {
          ++p;
          ++t;
          continue;
        }
      } else {
        const FoldedChar a = At(pattern, p);
        const FoldedChar b = At(text, t);
        if (pc == '?' || a.Value == b.Value) {
          p += a.Length;
          t += b.Length;
          continue;
        }
      }
    }
    if (starP == std::string_view::npos)
      return false;
    p = starP + 1;
    starT += At(text, starT).Length;
    t = starT;
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?'))
    ++p;
  return p == pattern.size();
}

struct Fields {
  std::string_view base;
  std::string_view ext;
};

Fields Split(std::string_view text) {
  size_t point = text.rfind('.');
  if (point == std::string_view::npos)
    return {text, {}};
  return {text.substr(0, point), text.substr(point + 1)};
}

bool MatchesOne(std::string_view pattern, const Fields& n) {
  if (pattern.empty())
    return false;
  Fields p = Split(pattern);
  return MatchField(p.base, n.base) && MatchField(p.ext, n.ext);
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (pattern.empty() || name.empty())
    return false;
  Fields n = (name == "." || name == "..") ? Fields{name, {}} : Split(name);
  // Most patterns are one mask: no list to take apart.
  size_t semi = pattern.find(';');
  if (semi == std::string_view::npos)
    return MatchesOne(pattern, n);
  while (true) {
    if (MatchesOne(pattern.substr(0, semi), n))
      return true;
    if (semi == std::string_view::npos)
      return false;
    pattern.remove_prefix(semi + 1);
    semi = pattern.find(';');
  }
}

TWildcard::Field TWildcard::Take(std::string_view field) {
  Field f;
  f.text = field;
  f.any = field == "*";
  std::string_view end;
  if (!f.any && PlainEnd(field, end)) {
    f.hasEnd = true;
    f.end = end;
  }
  return f;
}

TWildcard::TWildcard(std::string_view pattern) {
  if (pattern.empty())
    return;
  for (;;) {
    size_t semi = pattern.find(';');
    std::string_view one = pattern.substr(0, semi);
    Mask& mask = masks_.emplace_back();
    mask.empty = one.empty();
    Fields p = Split(one);
    mask.base = Take(p.base);
    mask.ext = Take(p.ext);
    if (semi == std::string_view::npos)
      break;
    pattern.remove_prefix(semi + 1);
  }
}

bool TWildcard::FieldMatches(const Field& field, std::string_view text) {
  if (field.any)
    return true;
  if (field.hasEnd && !EndsLike(field.end, text))
    return false;
  return MatchFieldRuns(field.text, text);
}

bool TWildcard::Matches(std::string_view name) const {
  if (name.empty())
    return false;
  Fields n = (name == "." || name == "..") ? Fields{name, {}} : Split(name);
  for (const Mask& mask : masks_)
    if (!mask.empty && FieldMatches(mask.base, n.base) && FieldMatches(mask.ext, n.ext))
      return true;
  return false;
}

}  // namespace dos
