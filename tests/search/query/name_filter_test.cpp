// The typed filter's matching: every word held somewhere in the name, in
// either case (letters beyond ASCII too), `*` and `?` as in masks, `?` one
// character; and the same answers as a plain reference over random names.
#include "search/query/name_filter.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(NameFilter, Cases) {
  const struct {
    const char* typed;
    const char* name;
    bool passes;
  } cases[] = {
      {"", "anything.txt", true},
      {"   ", "anything.txt", true},
      {"rep", "Report.txt", true},
      {"REP", "report.txt", true},
      {"port rep", "Report.txt", true},  // words in any order
      {"rep xls", "Report.txt", false},  // every word must hold
      {"rep  txt", "Report.txt", true},  // several blanks part words
      {"r*t.t?t", "Report.txt", true},
      {"t*r", "Report.txt", false},
      {"*", "a", true},
      {"**", "", true},
      {"?", "", false},
      {"?", "a", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a*c", "ac", true},
      {"a*c", "ca", false},
      {"txt", "a.TXT", true},
      // Letters beyond ASCII in either case.
      {"ÉTÉ", "été.txt", true},
      {"été", "ÉTÉ.TXT", true},
      {"σοφ", "ΣΟΦΙΑ.md", true},
      {"ПРИВЕТ", "привет.doc", true},
      {"e", "été", false},  // é is not e
      // `?` is one character, not one byte.
      {"???.txt", "été.txt", true},
      {"????.txt", "été.txt", false},
      {"^?^", "^é^", true},
      // A byte that starts no character is a character of its own.
      {"a?b",
       "a\xFF"
       "b",
       true},
      {"a??b",
       "a\xFF"
       "b",
       false},
      {"a\xFF", "A\xFF", true},
      {"\xC3", "x\xC3", true},
      {"\xC3", "é", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TNameFilter(c.typed).Matches(c.name), c.passes)
        << "'" << c.typed << "' on '" << c.name << "'";
}

// The reference: names decoded by the C library in a UTF-8 locale and
// lowered by it, a lone byte kept as itself; each word matched with a star
// before and after it by trying every split, as a plain glob matcher does.
class Reference {
 public:
  Reference() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {}
  ~Reference() {
    if (locale_ != nullptr)
      freelocale(locale_);
  }

  std::vector<std::uint32_t> Folded(const std::string& text) const {
    locale_t was = uselocale(locale_);
    std::vector<std::uint32_t> out;
    mbstate_t state{};
    for (size_t i = 0; i < text.size();) {
      wchar_t c = 0;
      size_t n = mbrtowc(&c, text.data() + i, text.size() - i, &state);
      if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || n == 0) {
        state = mbstate_t{};
        out.push_back(0x100000000u | static_cast<unsigned char>(text[i]));
        ++i;
        continue;
      }
      out.push_back(static_cast<std::uint32_t>(towlower(static_cast<wint_t>(c))));
      i += n;
    }
    uselocale(was);
    return out;
  }
  bool Passes(const std::string& typed, const std::string& name) const {
    std::vector<std::uint64_t> text;
    for (std::uint64_t c : Folded(name))
      text.push_back(c);
    size_t at = 0;
    while (at < typed.size()) {
      size_t end = typed.find(' ', at);
      if (end == std::string::npos)
        end = typed.size();
      std::string word = typed.substr(at, end - at);
      at = end + 1;
      if (word.empty())
        continue;
      std::vector<std::uint64_t> pattern{kStar};
      for (std::uint64_t c : Folded(word))
        pattern.push_back(c == '*' ? kStar : c == '?' ? kAny : c);
      pattern.push_back(kStar);
      if (!Glob(pattern, 0, text, 0))
        return false;
    }
    return true;
  }

 private:
  static constexpr std::uint64_t kStar = ~std::uint64_t{0};
  static constexpr std::uint64_t kAny = ~std::uint64_t{1};
  static bool Glob(const std::vector<std::uint64_t>& p,
                   size_t i,
                   const std::vector<std::uint64_t>& t,
                   size_t j) {
    if (i == p.size())
      return j == t.size();
    if (p[i] == kStar) {
      for (size_t k = j; k <= t.size(); ++k)
        if (Glob(p, i + 1, t, k))
          return true;
      return false;
    }
    if (j < t.size() && (p[i] == kAny || p[i] == t[j]))
      return Glob(p, i + 1, t, j + 1);
    return false;
  }
  locale_t locale_;
};

TEST(NameFilter, AgreesWithAReferenceOverRandomNames) {
  Reference reference;
  // Pieces of names: letters of both cases within and beyond ASCII, marks,
  // and bytes that are no characters (a lone continuation byte, 0xFF, a
  // lead byte without its follower).
  const std::vector<std::string> pieces = {"a", "A",    "b",    "B",    "é", "É", "ß",
                                           "σ", "Σ",    "ж",    "Ж",    ".", "-", "1",
                                           "ǅ", "\x80", "\xFF", "\xC3", "İ", "Ω"};
  const std::vector<std::string> wild = {"*", "?"};
  std::mt19937 random(20270103);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  auto number = [&](int most) { return std::uniform_int_distribution<int>(0, most)(random); };
  int passed = 0;
  constexpr int kCases = 20000;
  for (int n = 0; n < kCases; ++n) {
    std::string name;
    for (int k = number(10); k > 0; --k)
      name += pick(pieces);
    std::string typed;
    for (int w = number(3); w > 0; --w) {
      if (!typed.empty() || number(3) == 0)
        typed += std::string(static_cast<size_t>(number(2)) + 1, ' ');
      for (int k = number(3) + 1; k > 0; --k)
        typed += number(4) == 0 ? pick(wild) : pick(pieces);
    }
    bool expected = reference.Passes(typed, name);
    passed += expected ? 1 : 0;
    ASSERT_EQ(TNameFilter(typed).Matches(name), expected)
        << "'" << typed << "' on '" << name << "'";
  }
  // Both answers are well represented.
  EXPECT_GT(passed, kCases / 10);
  EXPECT_LT(passed, kCases * 9 / 10);
}

TEST(NameFilter, NarrowsWhatIsPlainFromTheWords) {
  const struct {
    const char* narrow;
    const char* wide;
    bool narrows;
  } cases[] = {
      {"rep", "re", true}, {"re", "rep", false},   {"rep 2", "rep", true}, {"REP", "rep", true},
      {"été", "ÉT", true}, {"x re", "rep", false}, {"a*b", "a*b", true},   {"a*b", "a", false},
      {"r?p", "r", false}, {"anything", "", true}, {"", "a", false},       {"2 rep", "re 2", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TNameFilter(c.narrow).Narrows(TNameFilter(c.wide)), c.narrows)
        << "'" << c.narrow << "' within '" << c.wide << "'";
}

// A filter typed further that Narrows its earlier one passes no name the
// earlier one refused.
TEST(NameFilter, ANarrowerFilterPassesNoNameTheWiderRefused) {
  const std::vector<std::string> pieces = {"a", "B", "é", "É", "x", ".", "?", "*", " "};
  std::mt19937 random(3);
  auto pick = [&] { return pieces[std::uniform_int_distribution<size_t>(0, 8)(random)]; };
  int narrowing = 0;
  for (int n = 0; n < 3000; ++n) {
    std::string wide;
    for (int k = 1 + static_cast<int>(random() % 4); k > 0; --k)
      wide += pick();
    std::string narrow = wide;
    for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k)
      narrow += pick();
    TNameFilter a(narrow), b(wide);
    if (!a.Narrows(b))
      continue;
    ++narrowing;
    for (int m = 0; m < 50; ++m) {
      std::string name;
      for (int k = static_cast<int>(random() % 8); k > 0; --k)
        name += pick() == " " ? "_" : pieces[random() % 6];
      if (a.Matches(name)) {
        ASSERT_TRUE(b.Matches(name))
            << "'" << narrow << "' passes '" << name << "', '" << wide << "' does not";
      }
    }
  }
  EXPECT_GT(narrowing, 300);
}

}  // namespace
