#include "search/query/name_filter.h"

#include "dos/case_fold.h"

namespace {

// `?` inside a word: any one character. No character of a folded name is
// this: code points end at 0x10FFFF, and the bytes that begin no character
// fold to values just past them.
constexpr char32_t kOne = 0x200000;

// Whether `run` (kOne matching any character) stands in `text` at `at`.
bool RunAt(const std::u32string& text, size_t at, const std::u32string& run) {
  for (size_t k = 0; k < run.size(); ++k)
    if (run[k] != kOne && run[k] != text[at + k])
      return false;
  return true;
}

}  // namespace

void TNameFilter::FoldText(std::string_view text, std::u32string& out) {
  // No more characters than bytes.
  out.resize(text.size());
  size_t n = 0;
  for (size_t i = 0; i < text.size();) {
    dos::FoldedChar c = dos::NextFoldedChar(text, i);
    out[n++] = c.Value;
    i += c.Length;
  }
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

// ASCII folded as dos::FoldCodePoint folds it: to upper case.
struct TFoldTable {
  char to[128];
  constexpr TFoldTable() : to() {
    for (int c = 0; c < 128; ++c)
      to[c] = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  }
};
constexpr TFoldTable kFold;

}  // namespace

bool TNameFilter::MatchesAscii(std::string_view name) const {
  thread_local std::string text;
  text.resize(name.size());
  for (size_t i = 0; i < name.size(); ++i)
    text[i] = kFold.to[static_cast<unsigned char>(name[i])];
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
