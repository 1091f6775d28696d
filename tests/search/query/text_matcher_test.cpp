// Text inside files: the plain and the regular-expression matcher against
// references of the same rules, over files with the text at a block's
// edge, at the end, in a binary file, and over what must never be read.
#include "search/query/text_matcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "search/walk/walk_visitor.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace {

// Small blocks, so that a few hundred bytes cross several of them; and a
// longest line a test can pass.
constexpr size_t kBlock = 64;
constexpr size_t kLongest = 1 << 16;

std::unique_ptr<TTextMatcher> Make(const std::string& text, bool matchCase, bool regex) {
  std::string error;
  auto m = TTextMatcher::Make({text, matchCase, regex}, &error);
  EXPECT_NE(m, nullptr) << text << ": " << error;
  return m;
}

// The reference: the first match, line by line, by the standard library
// (std::string::find on lower-cased text, std::regex on each line).
long long Reference(const std::string& content, const TTextQuery& q) {
  auto lower = [](std::string s) {
    for (char& c : s)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  if (!q.Regex) {
    size_t at = q.MatchCase ? content.find(q.Text) : lower(content).find(lower(q.Text));
    return at == std::string::npos ? -1 : static_cast<long long>(at);
  }
  auto flags = std::regex::ECMAScript | (q.MatchCase ? std::regex::flag_type() : std::regex::icase);
  std::regex re(q.Text, flags);
  size_t lineStart = 0;
  // The place after the last line end is no line.
  while (lineStart < content.size()) {
    size_t nl = content.find('\n', lineStart);
    size_t lineEnd = nl == std::string::npos ? content.size() : nl;
    std::smatch m;
    std::string line = content.substr(lineStart, lineEnd - lineStart);
    if (std::regex_search(line, m, re))
      return static_cast<long long>(lineStart + static_cast<size_t>(m.position(0)));
    if (nl == std::string::npos)
      break;
    lineStart = nl + 1;
  }
  return -1;
}

class TextMatcherTest : public ::testing::Test {
 protected:
  // Scans `content` as a file; the offset of the first match, -1 for none,
  // -2 for a binary file.
  long long ScanFile(const std::string& content, const TTextMatcher& m, std::uint64_t from = 0) {
    tree_.File("f", content);
    int fd = open(tree_.Path("f").c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    std::atomic<std::uint64_t> read{0};
    TTextMatcher::Result r = m.Scan(fd, from, buffer_, from == 0, nullptr, &read);
    close(fd);
    if (r.verdict == TTextMatcher::Verdict::Match) {
      // A match stops the read: no more than the block that ends its line.
      size_t lineEnd = std::min(content.find('\n', r.Offset + r.Length), content.size());
      EXPECT_LE(read.load(), lineEnd + 1 + kBlock);
      return static_cast<long long>(r.Offset);
    }
    EXPECT_NE(r.verdict, TTextMatcher::Verdict::Failed);
    if (r.verdict == TTextMatcher::Verdict::NoMatch) {
      EXPECT_EQ(read.load(), content.size() - (from > 0 ? from - 1 : 0));
    }
    return r.verdict == TTextMatcher::Verdict::Binary ? -2 : -1;
  }

  TempTree tree_;
  TScanBuffer buffer_{kBlock, kLongest};
};

TEST_F(TextMatcherTest, FindsTheTextWhereverItLiesAgainstTheReference) {
  const std::string filler(kBlock * 2 + 100, 'x');
  const struct {
    const char* text;
    bool matchCase;
    bool regex;
  } queries[] = {
      {"ssl_ctx", false, false}, {"SSL_ctx", true, false},     {"ssl_ctx", false, true},
      {"ss[l]_c.x", true, true}, {"^ssl", false, true},        {"ctx$", false, true},
      {"s", false, false},       {"S", true, false},           {"(ssl|tls)_[a-z]tx", false, true},
      {"SSL_C[T]X", true, true}, {"x{3}ssl_ctx", false, true},
  };
  // The text just before, across and just after each block edge, at the
  // very end with no newline, at the start, and nowhere.
  std::vector<std::string> contents;
  for (size_t edge : {kBlock, 2 * kBlock})
    for (size_t back : {0, 1, 2, 5, 6, 7, 8}) {
      std::string c = filler;
      c.replace(edge - back, 7, "ssl_CTX");
      c[edge - back - 1] = '\n';
      c[edge - back + 7] = '\n';
      contents.push_back(c);
    }
  contents.push_back(filler + "\nssl_CTX");
  contents.push_back("SSL_ctx\n" + filler);
  contents.push_back(filler);
  contents.push_back("");
  contents.push_back("ssl_CTX");
  for (const auto& q : queries) {
    auto m = Make(q.text, q.matchCase, q.regex);
    for (const std::string& c : contents)
      EXPECT_EQ(ScanFile(c, *m), Reference(c, {q.text, q.matchCase, q.regex}))
          << q.text << " case " << q.matchCase << " regex " << q.regex << " size " << c.size();
  }
}

// A line longer than a block is searched in pieces that overlap: a match
// across an edge inside it is found, at its place.
TEST_F(TextMatcherTest, FindsAMatchAcrossAnEdgeInsideALineLongerThanABlock) {
  const struct {
    const char* text;
    bool matchCase;
    bool found;
    long long back;  // where the match begins, before "ssl_CTX"
  } queries[] = {
      {"ssl_ctx", false, true, 0},   {"x{3}ssl_ctx", false, true, 3},
      {"SSL_C[T]X", false, true, 0}, {"(ssl|tls)_ctx", false, true, 0},
      {"ss[l]_c.x", true, false, 0}, {"^ssl", false, false, 0},
      {"_CTXx+y", true, false, 0},
  };
  for (size_t at : {kBlock - 1, kBlock - 6, 2 * kBlock - 3}) {
    std::string c(kBlock * 2 + 100, 'x');
    c.replace(at, 7, "ssl_CTX");
    for (const auto& q : queries) {
      auto m = Make(q.text, q.matchCase, true);
      EXPECT_EQ(ScanFile(c, *m), q.found ? static_cast<long long>(at) - q.back : -1)
          << q.text << " at " << at;
    }
  }
}

// A fixed-seed storm: short needles over a small alphabet in files that
// span several blocks; the fast path, RE2 and the references agree on the
// first match.
TEST_F(TextMatcherTest, StormAgreesWithTheReference) {
  std::mt19937 rng(2026);
  const std::string alphabet = "abAB\n_";
  auto text = [&](size_t n) {
    std::string s(n, ' ');
    for (char& c : s)
      c = alphabet[rng() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 60; ++round) {
    std::string content = text(rng() % 3 == 0 ? kBlock * 2 + rng() % 5000 : rng() % 3000);
    // Make it rare: a run of plain 'x' with the letters sprinkled.
    for (char& c : content)
      if (rng() % 8 != 0)
        c = c == '\n' ? '\n' : 'x';
    std::string needle = text(1 + rng() % 6);
    needle.erase(std::remove(needle.begin(), needle.end(), '\n'), needle.end());
    if (needle.empty())
      needle = "a";
    for (bool matchCase : {false, true}) {
      TTextQuery plain{needle, matchCase, false};
      auto m = Make(needle, matchCase, false);
      ASSERT_EQ(ScanFile(content, *m), Reference(content, plain)) << needle << " " << round;
      // The same text as a regular expression goes through RE2.
      auto r = Make(needle, matchCase, true);
      ASSERT_EQ(ScanFile(content, *r), Reference(content, {needle, matchCase, true}))
          << needle << " " << round;
    }
  }
}

// Whether `grep -E` finds `pattern` in the file at `path`: the reference
// for what a line is.
bool GrepFinds(const std::string& pattern, const std::string& path, bool matchCase) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<std::string> args = {"grep", "-E", "-q", "-e", pattern, path};
  if (!matchCase)
    args.insert(args.begin() + 1, "-i");
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  char locale[] = "LC_ALL=C.UTF-8";
  char* env[] = {locale, nullptr};
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << "grep";
  int status = 0;
  if (spawned == 0)
    waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "grep " << pattern;
  return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A regular expression sees the file's lines and nothing else: no empty
// line after the last line end, no line end where a block ends inside a
// line, and the whole of a line however long, wherever the blocks fall.
// `grep -E` is the reference.
TEST_F(TextMatcherTest, ARegularExpressionSeesTheLinesGrepSees) {
  const size_t b = kBlock;
  // Longer than a block and than what a block keeps in front of the next.
  const std::string longLine(200 * b, 'x');
  const struct {
    std::string content;
    const char* pattern;
  } cases[] = {
      {"a\nb\n", "^$"},
      {"a\nb\n", "^\\s*$"},
      {"a\nb\n", "^b$"},
      {"a\n\nb", "^$"},
      {"\n", "^$"},
      {"", "^$"},
      {"a", "a$"},
      // A block boundary just after a line's end, and inside the next.
      {std::string(b - 1, 'a') + "\n" + std::string(100, 'b'), "^$"},
      {"a\n" + std::string(2 * b, 'b'), "^$"},
      {"a\n" + std::string(2 * b, 'b'), "^b+$"},
      // A block that ends inside a line ends no line.
      {std::string(b - 3, 'x') + "foo" + "bar\n", "foo$"},
      {std::string(b - 3, 'x') + "foo" + "bar\n", "^x+foobar$"},
      {std::string(b - 3, 'x') + "foo" + "bar\n", "^bar"},
      // A match longer than the blocks, in a line that crosses them.
      {std::string(4000, 'q') + "\n" + longLine + "y\n", "^x+y$"},
      {"q\nq\n" + longLine + "y", "^x+y$"},
      {longLine + "\n" + longLine, "^x+$"},
      {longLine + "\n" + longLine + "y", "x{5}y$"},
  };
  for (const auto& c : cases) {
    tree_.File("grep", c.content);
    bool grep = GrepFinds(c.pattern, tree_.Path("grep"), true);
    auto m = Make(c.pattern, true, true);
    EXPECT_EQ(ScanFile(c.content, *m) >= 0, grep)
        << c.pattern << " over " << c.content.size() << " bytes: " << c.content.substr(0, 20);
  }
}

// A fixed-seed storm of short lines, empty ones and long ones over
// blocks of several sizes, for expressions held by a line's edges: the
// scan and `grep -E` agree on every file, whether the scan looks for the
// match's place or only for a match.
TEST_F(TextMatcherTest, AnchoredExpressionsAgreeWithGrepWhereverTheBlocksFall) {
  std::mt19937 rng(29);
  const char* patterns[] = {"^$", "^\\s*$", "b$", "^b", "^a*b$", "ab+a", "^[ab]{3}$", "\\bba\\b"};
  for (int round = 0; round < 40; ++round) {
    std::string content;
    for (int line = static_cast<int>(rng() % 12); line > 0; --line) {
      // Mostly `a`, now and then a `b` or a blank; some lines empty, some
      // far longer than a block.
      size_t n = rng() % 4 == 0 ? 0 : rng() % 5 == 0 ? kBlock * (1 + rng() % 4) : rng() % 9;
      for (size_t i = 0; i < n; ++i)
        content += "aaaaaab "[rng() % 8];
      content += '\n';
    }
    if (rng() % 3 == 0 && !content.empty())
      content.pop_back();  // a last line without its end
    tree_.File("grep", content);
    for (const char* p : patterns) {
      const bool grep = GrepFinds(p, tree_.Path("grep"), true);
      auto m = Make(p, true, true);
      for (size_t block : {size_t{3}, size_t{7}, kBlock}) {
        TScanBuffer buffer(block, kLongest);
        int fd = open(tree_.Path("grep").c_str(), O_RDONLY);
        TTextMatcher::Result r = m->Scan(fd, 0, buffer, true);
        // Asked only whether there is a match, the same answer.
        TTextMatcher::Result held =
            m->Scan(fd, 0, buffer, true, nullptr, nullptr, TTextMatcher::Want::Verdict);
        close(fd);
        ASSERT_EQ(r.verdict == TTextMatcher::Verdict::Match, grep)
            << p << " round " << round << " block " << block << " over\n"
            << content;
        ASSERT_EQ(held.verdict, r.verdict) << p << " round " << round << " block " << block;
      }
    }
  }
}

// A line is searched whole however many blocks it takes, up to the
// longest the buffer allows; a longer one leaves the file unsearched,
// which is said, rather than searched in part.
TEST_F(TextMatcherTest, ALineLongerThanTheLongestIsToldAndNeverSearchedInPart) {
  const size_t longest = 4096;
  TScanBuffer buffer(kBlock, longest);
  auto m = Make("^x+y$", true, true);
  const struct {
    size_t line;
    TTextMatcher::Verdict verdict;
  } cases[] = {
      {longest - 2, TTextMatcher::Verdict::Match},
      {longest + kBlock * 3, TTextMatcher::Verdict::LineTooLong},
  };
  for (const auto& c : cases) {
    tree_.File("long", "q\n" + std::string(c.line, 'x') + "y\n");
    int fd = open(tree_.Path("long").c_str(), O_RDONLY);
    TTextMatcher::Result r = m->Scan(fd, 0, buffer, true);
    EXPECT_EQ(r.verdict, c.verdict) << c.line;
    // The buffer is back to its size: the next file is searched as usual.
    r = m->Scan(fd, c.line + 2, buffer, true);
    EXPECT_EQ(r.verdict, TTextMatcher::Verdict::NoMatch) << c.line;
    close(fd);
  }
  // Plain text has no lines to hold.
  tree_.File("long", std::string(longest * 4, 'x') + "y\n");
  int fd = open(tree_.Path("long").c_str(), O_RDONLY);
  EXPECT_EQ(Make("xy", true, false)->Scan(fd, 0, buffer, true).verdict,
            TTextMatcher::Verdict::Match);
  close(fd);
}

// An expression with a large program goes to RE2 a few lines at a time,
// and a stop is heard between two of them, before the block's end; one
// with a small program takes the block at once.
TEST_F(TextMatcherTest, AStopIsHeardBetweenTheLinesOfALargeExpression) {
  std::string text;
  // Each line holds the expression's literal piece, too early to match.
  for (int i = 0; i < 200; ++i)
    text += "c" + std::string(3000, 'a') + "\n";
  text += std::string(3000, 'a') + "c\n";
  const std::atomic<bool> stop{true};
  const std::atomic<bool> go{false};
  size_t at = 0, length = 0;
  auto large = Make(".{1000}.{1000}.{1000}c", true, true);
  EXPECT_EQ(large->Find(text, 0, &stop, at, length), TTextMatcher::Verdict::Stopped);
  EXPECT_EQ(large->Find(text, 0, &go, at, length), TTextMatcher::Verdict::Match);
  EXPECT_EQ(at, text.size() - 3002);
  auto small = Make("a{3}c", true, true);
  EXPECT_EQ(small->Find(text, 0, &stop, at, length), TTextMatcher::Verdict::Match);
  EXPECT_EQ(at, text.size() - 5);
}

TEST_F(TextMatcherTest, FindsInMemoryAtEveryPlaceOfTheFastPath) {
  // Every offset against 16- and 32-byte chunks and the end, folded and
  // not, for needles whose rarest bytes are letters, signs or both, in a
  // filler that holds each of their bytes alone (a false lead at every
  // place).
  const struct {
    const char* needle;  // as it stands in the text when case matters
    const char* folded;  // the same in other case
    char filler;
  } cases[] = {
      {"Quux", "qUUX", 'q'}, {"_new(", "_NEW(", '_'}, {"a_(", "A_(", '('},
      {"x", "X", 'y'},       {";", ";", ' '},
  };
  for (const auto& c : cases)
    for (bool matchCase : {false, true}) {
      auto m = Make(c.needle, matchCase, false);
      const size_t n = std::strlen(c.needle);
      for (size_t size = n; size < 100; ++size)
        for (size_t at = 0; at + n <= size; ++at) {
          std::string s(size, c.filler);
          s.replace(at, n, matchCase ? c.needle : c.folded);
          size_t found = 0, length = 0;
          ASSERT_TRUE(m->Find(s, 0, found, length)) << c.needle << " " << size << " " << at;
          EXPECT_EQ(found, at) << c.needle << " " << size;
          EXPECT_EQ(length, n);
          EXPECT_FALSE(m->Find(s, at + 1, found, length)) << c.needle << " " << size << " " << at;
          if (matchCase && std::strcmp(c.needle, c.folded) != 0) {
            s.replace(at, n, c.folded);
            EXPECT_FALSE(m->Find(s, 0, found, length)) << c.needle << " " << size << " " << at;
          }
        }
    }
}

// A regular expression's literal pieces decide which blocks go to the
// expression at all: with pieces that must all be there, pieces of which
// one will do, and both, each set of pieces present in a line must give
// the reference's answer.
TEST_F(TextMatcherTest, TheLiteralPiecesOfAnExpressionLetThroughEveryLineThatMatches) {
  const char* patterns[] = {
      "alpha[0-9]+omega",                // both pieces
      "(alpha|omega)_x",                 // either
      "alpha.*(omega|gamma)",            // one and either of two
      "(alpha|beta)[0-9](omega|gamma)",  // either of two, twice
      "alpha|be",                        // one branch too short for a piece
  };
  const char* words[] = {"alpha", "beta", "omega", "gamma"};
  for (const char* p : patterns)
    for (bool matchCase : {false, true}) {
      auto m = Make(p, matchCase, true);
      // Every set of the words, in each of two orders and joined so that
      // the expression matches some of them.
      for (unsigned set = 0; set < 16; ++set)
        for (const char* glue : {"7", "_x ", " "})
          for (bool reverse : {false, true}) {
            std::string line;
            for (int i = 0; i < 4; ++i) {
              int w = reverse ? 3 - i : i;
              if ((set & (1u << w)) != 0)
                line +=
                    (matchCase ? std::string(words[w]) : std::string("A") + (words[w] + 1)) + glue;
            }
            std::string content = std::string(300, '.') + "\n" + line + "\n";
            EXPECT_EQ(ScanFile(content, *m), Reference(content, {p, matchCase, true}))
                << p << " in " << line << " case " << matchCase;
          }
    }
}

TEST_F(TextMatcherTest, CaseAndUtf8) {
  const struct {
    const char* text;
    bool matchCase;
    bool regex;
    const char* content;
    bool found;
  } cases[] = {
      {"\xC3\x89T\xC3\x89", false, false, "un \xC3\xA9t\xC3\xA9 chaud", true},  // ÉTÉ / été
      {"\xC3\x89T\xC3\x89", true, false, "un \xC3\xA9t\xC3\xA9 chaud", false},
      {"\xC3\xA9t\xC3\xA9", true, false, "un \xC3\xA9t\xC3\xA9 chaud", true},
      {"STRA\xC3\x9F"
       "E",
       false, false,
       "die stra\xC3\x9f"
       "e",
       true},
      {"\xCE\xA3\xCE\xB1", false, true, "\xCF\x83\xCE\x91", true},  // Σα / σΑ
      {"caf\xC3\xA9", false, true, "CAF\xC3\x89", true},
      {"ABC", false, false, "xxabcxx", true},
      {"ABC", true, false, "xxabcxx", false},
      {"a.c", false, true,
       "A\xC3\xA9"
       "C",
       true},                               // one character, two bytes
      {"a.c", false, false, "abc", false},  // plain: the point is a point
  };
  for (const auto& c : cases) {
    auto m = Make(c.text, c.matchCase, c.regex);
    EXPECT_EQ(ScanFile(c.content, *m) >= 0, c.found) << c.text << " in " << c.content;
  }
}

TEST_F(TextMatcherTest, AMatchNeverRunsAcrossALine) {
  auto m = Make("a[^x]*b", true, true);
  EXPECT_EQ(ScanFile("a\nb\n", *m), -1);
  EXPECT_EQ(ScanFile("a\nab", *m), 2);
  auto nl = Make("a\\nb", true, true);
  EXPECT_EQ(ScanFile("a\nb", *nl), -1);
}

TEST_F(TextMatcherTest, ABinaryFileIsSkippedUnlessThePatternHoldsANul) {
  std::string bin = std::string("head\0er ssl_ctx", 15);
  EXPECT_EQ(ScanFile(bin, *Make("ssl_ctx", false, false)), -2);
  EXPECT_EQ(ScanFile(bin, *Make("ssl_ctx", false, true)), -2);
  // The NUL is looked for in the first block only.
  std::string late = std::string(kBlock + 10, 'x') + std::string("\0ssl_ctx", 8);
  EXPECT_EQ(ScanFile(late, *Make("ssl_ctx", false, false)), static_cast<long long>(kBlock + 11));
  // A pattern that names a NUL reads binary files.
  EXPECT_EQ(ScanFile(bin, *Make("d\\x00e", false, true)), 3);
  EXPECT_EQ(ScanFile(bin, *Make(std::string("d\0e", 3), true, false)), 3);
}

TEST_F(TextMatcherTest, FromTheMiddleOfAFileTheBytesBeforeAreContext) {
  auto m = Make("^foo", true, true);
  EXPECT_EQ(ScanFile("foofoo\nfoo", *m, 1), 7);
  EXPECT_EQ(ScanFile("foofoo\nfoo", *m, 7), 7);
  auto plain = Make("foo", true, false);
  EXPECT_EQ(ScanFile("foofoo\nfoo", *plain, 1), 3);
}

// Patterns that make a backtracking engine take exponential time on a
// long line of `a`: RE2 decides each in time linear in the text. The bound
// is far beyond what a linear scan needs and far below what backtracking
// would.
// Patterns that take a backtracking engine exponential time on a long line
// of their first letter: here they are refused nothing and find nothing. A
// backtracking engine would not end within the test run's own time limit;
// how fast they run is the text benchmark's question.
TEST_F(TextMatcherTest, HostilePatternsFindNothingInALongLine) {
  std::string line(200000, 'a');
  const char* hostile[] = {"(a*)*b",  "(a|a)*b",    "(a|aa)+c",
                           "(a+)+$x", "(.*a){20}b", "(a?){30}a{30}b"};
  for (const char* p : hostile) {
    auto m = Make(p, true, true);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ScanFile(line, *m), -1) << p;
  }
}

TEST_F(TextMatcherTest, APatternThatDoesNotParseSaysWhy) {
  std::string error;
  EXPECT_EQ(TTextMatcher::Make({"(unclosed", false, true}, &error), nullptr);
  EXPECT_NE(error.find("missing )"), std::string::npos) << error;
  EXPECT_EQ(TTextMatcher::Make({"", false, false}, &error), nullptr);
  // As plain text the same is fine.
  EXPECT_NE(TTextMatcher::Make({"(unclosed", false, false}, &error), nullptr);
}

TEST_F(TextMatcherTest, OnlyRegularFilesAreOpenedAndNoLinkIsFollowed) {
  tree_.File("plain", "text");
  tree_.Link("plain", "link");
  tree_.Dir("dir");
  ASSERT_EQ(mkfifo(tree_.Path("fifo").c_str(), 0644), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sockPath = tree_.Path("sock");
  ASSERT_LT(sockPath.size(), sizeof(addr.sun_path));
  std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  int dirFd = open(tree_.Root().c_str(), O_RDONLY | O_DIRECTORY);
  int error = -1;
  EXPECT_TRUE(OpenRegularFile(dirFd, "plain", error).Valid());
  for (const char* name : {"link", "dir", "fifo", "sock"}) {
    EXPECT_FALSE(OpenRegularFile(dirFd, name, error).Valid()) << name;
    EXPECT_EQ(error, 0) << name;  // nothing wrong, nothing to read
  }
  EXPECT_FALSE(OpenRegularFile(dirFd, "gone", error).Valid());
  EXPECT_EQ(error, ENOENT);
  // No reader ever held the FIFO open: a writer that does not wait is
  // refused for want of one.
  EXPECT_EQ(open(tree_.Path("fifo").c_str(), O_WRONLY | O_NONBLOCK), -1);
  EXPECT_EQ(errno, ENXIO);
  close(sock);
  close(dirFd);
}

// A walk that reads the files it takes stats them by opening them: only
// what is a regular file when opened stays open, whatever the listing
// said; a link is never followed, and where the open fails the stat is
// made by name. The descriptor goes with the entry.
TEST_F(TextMatcherTest, AStatByOpeningKeepsOnlyARegularFileOpen) {
  tree_.File("plain", "text");
  tree_.Link("plain", "link");
  tree_.File("secret", "text");
  chmod(tree_.Path("secret").c_str(), 0);
  ASSERT_EQ(mkfifo(tree_.Path("fifo").c_str(), 0644), 0);
  std::string root = tree_.Root();
  // Each as the listing would call a regular file: what it was a moment
  // before the stat.
  std::string seen = RunUnprivileged([&] {
    int dirFd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    TWalkDir dir;
    std::string out;
    int kept = -1;
    for (const char* name : {"plain", "link", "secret", "fifo", "gone"}) {
      TWalkEntry entry(dir, dirFd, name, DT_REG, 0);
      entry.StatByOpening();
      const struct stat* st = entry.Stat();
      struct stat byName {};
      bool same = st != nullptr && lstat((root + "/" + name).c_str(), &byName) == 0 &&
                  st->st_ino == byName.st_ino && st->st_mode == byName.st_mode;
      out += std::string(name) +
             (st == nullptr ? " no stat"
              : same        ? " stat"
                            : " other stat") +
             (entry.File() >= 0 ? " open" : "") + "; ";
      if (entry.File() >= 0)
        kept = entry.File();
    }
    // The open file went with its entry.
    out += fcntl(kept, F_GETFD) == -1 && errno == EBADF ? "closed" : "still open";
    close(dirFd);
    return out;
  });
  EXPECT_EQ(seen, "plain stat open; link stat; secret stat; fifo stat; gone no stat; closed");
  // The FIFO was opened, never read, and let go: no reader holds it.
  EXPECT_EQ(open(tree_.Path("fifo").c_str(), O_WRONLY | O_NONBLOCK), -1);
  EXPECT_EQ(errno, ENXIO);
}

TEST_F(TextMatcherTest, AFileThatCannotBeReadSaysWhy) {
  tree_.File("secret", "ssl_ctx");
  chmod(tree_.Path("secret").c_str(), 0);
  std::string root = tree_.Root();
  std::string seen = RunUnprivileged([&] {
    int dirFd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    int error = 0;
    dos::UniqueFd fd = OpenRegularFile(dirFd, "secret", error);
    close(dirFd);
    return std::to_string(fd.Get()) + " " + std::strerror(error);
  });
  EXPECT_EQ(seen, std::string("-1 ") + std::strerror(EACCES));
  // A read that fails after the open is told as well.
  int fd = open("/proc/self/mem", O_RDONLY);
  ASSERT_GE(fd, 0);
  TScanBuffer buffer;
  TTextMatcher::Result r = Make("x", false, false)->Scan(fd, 0, buffer, true);
  close(fd);
  EXPECT_EQ(r.verdict, TTextMatcher::Verdict::Failed);
  EXPECT_EQ(r.Error, EIO);
}

TEST_F(TextMatcherTest, AStopEndsTheScanBeforeTheNextBlock) {
  tree_.File("big", std::string(kBlock * 4, 'x'));
  int fd = open(tree_.Path("big").c_str(), O_RDONLY);
  std::atomic<bool> stop{true};
  std::atomic<std::uint64_t> read{0};
  TTextMatcher::Result r = Make("y", false, false)->Scan(fd, 0, buffer_, true, &stop, &read);
  close(fd);
  EXPECT_EQ(r.verdict, TTextMatcher::Verdict::Stopped);
  EXPECT_EQ(read.load(), 0u);
}

}  // namespace
