#include "search/query/name_filter.h"

#include <locale.h>
#include <wctype.h>

namespace {

// `?` inside a word: any one character. No character decoded from a name
// is this (they end at 0x10FFFF, the lone bytes at 0xDCFF).
constexpr char32_t kOne = 0x110000;
// A byte that starts no character stands as 0xDC00 plus the byte, in the
// range no valid character of UTF-8 may take.
constexpr char32_t kLoneByte = 0xDC00;

// The locale whose case table folds the letters beyond ASCII; made once.
locale_t FoldLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return locale;
}

// One character of UTF-8 from `text` at `i`, which moves past it.
char32_t Decode(std::string_view text, size_t& i) {
  auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int more = lead >= 0xC2 && lead <= 0xDF   ? 1
             : lead >= 0xE0 && lead <= 0xEF ? 2
             : lead >= 0xF0 && lead <= 0xF4 ? 3
                                            : -1;
  if (more < 0 || text.size() - i <= static_cast<size_t>(more)) {
    ++i;
    return kLoneByte + lead;
  }
  char32_t c = lead & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    unsigned char next = byte(i + static_cast<size_t>(k));
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kLoneByte + lead;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and what lies past the last character are
  // no characters.
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[more] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++i;
    return kLoneByte + lead;
  }
  i += static_cast<size_t>(more) + 1;
  return c;
}

// Whether `run` (kOne matching any character) stands in `text` at `at`.
bool RunAt(const std::u32string& text, size_t at, const std::u32string& run) {
  for (size_t k = 0; k < run.size(); ++k)
    if (run[k] != kOne && run[k] != text[at + k])
      return false;
  return true;
}

}  // namespace

char32_t TNameFilter::Fold(char32_t c) {
  if (c < 0x80)
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  if (c >= kLoneByte && c <= kLoneByte + 0xFF)
    return c;
  locale_t locale = FoldLocale();
  if (locale == nullptr)
    return c;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
}

void TNameFilter::FoldText(std::string_view text, std::u32string& out) {
  // No more characters than bytes.
  out.resize(text.size());
  size_t n = 0;
  for (size_t i = 0; i < text.size();)
    out[n++] = Fold(Decode(text, i));
  out.resize(n);
}

TNameFilter::TNameFilter(std::string_view typed) {
  std::u32string folded;
  size_t i = 0;
  while (i < typed.size()) {
    if (typed[i] == ' ' || typed[i] == '\t') {
      ++i;
      continue;
    }
    size_t end = typed.find_first_of(" \t", i);
    if (end == std::string_view::npos)
      end = typed.size();
    FoldText(typed.substr(i, end - i), folded);
    i = end;
    Word word(1);
    for (char32_t c : folded) {
      if (c == '*') {
        if (!word.back().empty())
          word.emplace_back();
      } else {
        word.back() += c == '?' ? kOne : c;
      }
    }
    if (word.back().empty())
      word.pop_back();
    // A word of stars alone holds in any name.
    if (word.empty())
      continue;
    AsciiWord bytes;
    for (const std::u32string& run : word) {
      std::string text;
      for (char32_t c : run) {
        if (c >= 0x80 && c != kOne)
          ascii_ = false;
        text += c == kOne ? '?' : static_cast<char>(c);
      }
      bytes.push_back(std::move(text));
    }
    words_.push_back(std::move(word));
    asciiWords_.push_back(std::move(bytes));
  }
}

namespace {

// Whether `run` (`?` matching any byte) stands in `text` at `at`.
bool AsciiRunAt(std::string_view text, size_t at, const std::string& run) {
  for (size_t k = 0; k < run.size(); ++k)
    if (run[k] != '?' && run[k] != text[at + k])
      return false;
  return true;
}

struct TLowerTable {
  char to[128];
  constexpr TLowerTable() : to() {
    for (int c = 0; c < 128; ++c)
      to[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
};
constexpr TLowerTable kLower;

}  // namespace

bool TNameFilter::MatchesAscii(std::string_view name) const {
  thread_local std::string text;
  text.resize(name.size());
  for (size_t i = 0; i < name.size(); ++i)
    text[i] = kLower.to[static_cast<unsigned char>(name[i])];
  std::string_view folded(text);
  for (const AsciiWord& word : asciiWords_) {
    size_t from = 0;
    for (const std::string& run : word) {
      if (run.find('?') == std::string::npos) {
        from = folded.find(run, from);
        if (from == std::string_view::npos)
          return false;
      } else {
        while (from + run.size() <= folded.size() && !AsciiRunAt(folded, from, run))
          ++from;
        if (from + run.size() > folded.size())
          return false;
      }
      from += run.size();
    }
  }
  return true;
}

bool TNameFilter::Narrows(const TNameFilter& wider) const {
  auto plain = [](const Word& word) {
    return word.size() == 1 && word[0].find(kOne) == std::u32string::npos;
  };
  for (const Word& w : wider.words_) {
    bool held = false;
    for (const Word& v : words_) {
      if (v == w || (plain(v) && plain(w) && v[0].find(w[0]) != std::u32string::npos)) {
        held = true;
        break;
      }
    }
    if (!held)
      return false;
  }
  return true;
}

bool TNameFilter::Matches(std::string_view name) const {
  if (words_.empty())
    return true;
  unsigned char any = 0;
  for (char c : name)
    any |= static_cast<unsigned char>(c);
  // A name all ASCII folds to ASCII alone: it cannot hold a word with a
  // letter beyond it.
  if (any < 0x80)
    return ascii_ && MatchesAscii(name);
  thread_local std::u32string text;
  FoldText(name, text);
  for (const Word& word : words_) {
    // Each run at its first place after the one before: a word that holds
    // at all holds so, as the stars take whatever lies between.
    size_t from = 0;
    for (const std::u32string& run : word) {
      bool found = false;
      for (; from + run.size() <= text.size(); ++from) {
        if (RunAt(text, from, run)) {
          found = true;
          break;
        }
      }
      if (!found)
        return false;
      from += run.size();
    }
  }
  return true;
}
