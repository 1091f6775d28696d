#pragma once

#include <string>
#include <string_view>
#include <vector>

// The filter typed over a list of found files: a name passes when it holds
// every word typed (words are parted by blanks), letters compared in either
// case, those beyond ASCII too. Inside a word `*` stands for any run of
// characters and `?` for exactly one, as in masks; a word holds anywhere in
// the name ("rep" passes "Report.txt", "r*t.t?t" passes it too). Names are
// taken as UTF-8; a byte that is not part of a character counts as one of
// its own. Nothing typed passes every name. Matches may be asked on any
// number of threads at once.
class TNameFilter {
 public:
  TNameFilter() = default;
  explicit TNameFilter(std::string_view typed);

  // No word typed: every name passes.
  bool Empty() const { return words_.empty(); }
  bool Matches(std::string_view name) const;
  // Whether every name this passes passes `wider` too, as when a filter is
  // typed further: each of its words is one of this filter's, or, with no
  // wildcard in either, lies inside one of them. False where that is not
  // plain from the words.
  bool Narrows(const TNameFilter& wider) const;

  // The letter `c` in the case names are compared in.
  static char32_t Fold(char32_t c);
  // `text` as characters, folded; each byte that starts no character, or
  // ends one too soon, stands for itself as a character of its own.
  static void FoldText(std::string_view text, std::u32string& out);

 private:
  // A word's runs of characters between its stars, in order; kOne for `?`.
  using Word = std::vector<std::u32string>;
  // The same in bytes, `?` for any one, for words all ASCII.
  using AsciiWord = std::vector<std::string>;
  bool MatchesAscii(std::string_view name) const;

  std::vector<Word> words_;
  // Every word is ASCII: a name all ASCII is matched byte by byte (and
  // passes no word beyond ASCII otherwise).
  bool ascii_ = true;
  std::vector<AsciiWord> asciiWords_;
};
