#include "search/query/text_matcher.h"

#include <fcntl.h>
#include <re2/filtered_re2.h>
#include <re2/re2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// The prefilter's pieces are at least this long.
constexpr int kMinAtom = 3;
// The longest plain text looked for: its tail must fit the carry.
constexpr size_t kMaxNeedle = TScanBuffer::kCarry / 2;
// RE2's memory for one pattern's programs and its DFA cache: a pattern
// beyond it is refused, a search never grows past it.
constexpr int64_t kRegexMemory = 64 << 20;

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAsciiLetter(char c) {
  c = AsciiLower(c);
  return c >= 'a' && c <= 'z';
}

// How often a byte turns up in text and code, roughly: the scan looks
// first for the needle's least common bytes.
int Commonness(unsigned char c, bool fold) {
  if (c == ' ')
    return 255;
  if (std::strchr("etaoinsr", AsciiLower(static_cast<char>(c))) != nullptr && c != 0)
    return c >= 'a' || fold ? 240 : 140;
  if (std::strchr("hldcumfpgwybv", AsciiLower(static_cast<char>(c))) != nullptr && c != 0)
    return c >= 'a' || fold ? 220 : 130;
  if (IsAsciiLetter(static_cast<char>(c)))
    return c >= 'a' || fold ? 180 : 120;
  if (c >= '0' && c <= '9')
    return 150;
  if (c == '\t' || c == '(' || c == ')' || c == ',' || c == '.' || c == ';' || c == '=' ||
      c == '"' || c == '_' || c == '-' || c == '/')
    return 160;
  if (c >= 0x80)
    return 60;
  return 100;
}

bool EqualFolded(const char* text, const std::string& lowerNeedle) {
  for (size_t i = 0; i < lowerNeedle.size(); ++i)
    if (AsciiLower(text[i]) != lowerNeedle[i])
      return false;
  return true;
}

// Two bytes of a needle at their places in it, each lower-cased by
// or'ing 0x20 when case does not matter and it is a letter. Two bytes at
// their distance are rarer by far than one: a common byte alone ('_' in
// code) would stop the scan every few words.
struct BytePair {
  size_t at1, at2;
  char want1, want2;
  char or1, or2;
};

bool PairAt(const char* base, size_t i, const BytePair& p) {
  return static_cast<char>(base[i + p.at1] | p.or1) == p.want1 &&
         static_cast<char>(base[i + p.at2] | p.or2) == p.want2;
}

// The first place from `i` to `last` where a needle may begin (its pair
// stands there), or one past `last`.
size_t NextPair(const char* base, size_t i, size_t last, const BytePair& p) {
#ifdef __SSE2__
  // Sixteen places at once.
  const __m128i want1 = _mm_set1_epi8(p.want1);
  const __m128i want2 = _mm_set1_epi8(p.want2);
  const __m128i or1 = _mm_set1_epi8(p.or1);
  const __m128i or2 = _mm_set1_epi8(p.or2);
  for (; i + 16 <= last + 1; i += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + p.at1));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + p.at2));
    a = _mm_cmpeq_epi8(_mm_or_si128(a, or1), want1);
    b = _mm_cmpeq_epi8(_mm_or_si128(b, or2), want2);
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(a, b)));
    if (mask != 0)
      return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i <= last; ++i)
    if (PairAt(base, i, p))
      return i;
  return last + 1;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same, thirty-two places at once, on processors that have AVX2.
__attribute__((target("avx2"))) size_t NextPairAvx2(const char* base,
                                                    size_t i,
                                                    size_t last,
                                                    const BytePair& p) {
  const __m256i want1 = _mm256_set1_epi8(p.want1);
  const __m256i want2 = _mm256_set1_epi8(p.want2);
  const __m256i or1 = _mm256_set1_epi8(p.or1);
  const __m256i or2 = _mm256_set1_epi8(p.or2);
  for (; i + 32 <= last + 1; i += 32) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i + p.at1));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i + p.at2));
    a = _mm256_cmpeq_epi8(_mm256_or_si256(a, or1), want1);
    b = _mm256_cmpeq_epi8(_mm256_or_si256(b, or2), want2);
    auto mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(a, b)));
    if (mask != 0)
      return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  return NextPair(base, i, last, p);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
size_t NextPairAvx2(const char* base, size_t i, size_t last, const BytePair& p) {
  return NextPair(base, i, last, p);
}
bool HasAvx2() {
  return false;
}
#endif

RE2::Options RegexOptions(const TTextQuery& query) {
  RE2::Options options;
  options.set_log_errors(false);
  options.set_case_sensitive(query.MatchCase);
  options.set_literal(!query.Regex);
  // A match stays within its line, as in grep.
  options.set_never_nl(true);
  options.set_max_mem(kRegexMemory);
  return options;
}

// Whether a regular expression names a NUL byte itself.
bool NamesNul(const std::string& pattern) {
  return pattern.find('\0') != std::string::npos || pattern.find("\\x00") != std::string::npos ||
         pattern.find("\\x{0") != std::string::npos || pattern.find("\\0") != std::string::npos;
}

}  // namespace

TScanBuffer::TScanBuffer()
    : data_(static_cast<char*>(::operator new(kCarry + kBlock, std::align_val_t(kAlign)))) {}
TScanBuffer::~TScanBuffer() {
  ::operator delete(data_, std::align_val_t(kAlign));
}

TTextMatcher::~TTextMatcher() = default;

std::unique_ptr<TTextMatcher> TTextMatcher::Make(const TTextQuery& query, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error)
      *error = why;
    return std::unique_ptr<TTextMatcher>();
  };
  if (query.Text.empty())
    return fail("no text to look for");
  std::unique_ptr<TTextMatcher> m(new TTextMatcher);
  m->query_ = query;
  bool beyondAscii = false;
  for (char c : query.Text)
    beyondAscii |= static_cast<unsigned char>(c) >= 0x80;
  if (!query.Regex && (query.MatchCase || !beyondAscii)) {
    if (query.Text.size() > kMaxNeedle)
      return fail("the text is longer than " + std::to_string(kMaxNeedle) + " bytes");
    m->needle_ = query.Text;
    m->fold_ = !query.MatchCase;
    if (m->fold_)
      for (char& c : m->needle_)
        c = AsciiLower(c);
    m->seeksNul_ = query.Text.find('\0') != std::string::npos;
    // The two least common bytes, at two places when the needle has two.
    size_t best = 0;
    for (size_t i = 1; i < m->needle_.size(); ++i)
      if (Commonness(m->needle_[i], m->fold_) < Commonness(m->needle_[best], m->fold_))
        best = i;
    size_t second = best == 0 && m->needle_.size() > 1 ? 1 : 0;
    for (size_t i = 0; i < m->needle_.size(); ++i)
      if (i != best &&
          Commonness(m->needle_[i], m->fold_) < Commonness(m->needle_[second], m->fold_))
        second = i;
    m->rare1_ = best;
    m->rare2_ = m->needle_.size() > 1 ? second : best;
    return m;
  }
  // ^ and $ at every line's edges.
  std::string pattern = query.Regex ? "(?m)" + query.Text : query.Text;
  m->re_ = std::make_unique<RE2>(pattern, RegexOptions(query));
  if (!m->re_->ok()) {
    // The error quotes the pattern: as the user gave it.
    std::string why = m->re_->error();
    if (size_t at = why.find("(?m)"); query.Regex && at != std::string::npos)
      why.erase(at, 4);
    return fail(why);
  }
  m->seeksNul_ = query.Regex ? NamesNul(query.Text) : query.Text.find('\0') != std::string::npos;
  if (query.Regex)
    m->MakeFilter(pattern);
  return m;
}

void TTextMatcher::MakeFilter(const std::string& pattern) {
  auto filter = std::make_unique<re2::FilteredRE2>(kMinAtom);
  int id = 0;
  if (filter->Add(pattern, RegexOptions(query_), &id) != RE2::NoError)
    return;
  std::vector<std::string> atoms;
  filter->Compile(&atoms);
  // Without pieces every block goes to the expression anyway; many pieces
  // would cost a scan each; pieces beyond ASCII fold beyond the fast scan.
  if (atoms.empty() || atoms.size() > kMostAtoms)
    return;
  std::vector<std::unique_ptr<TTextMatcher>> scans;
  for (const std::string& atom : atoms) {
    for (char c : atom)
      if (static_cast<unsigned char>(c) >= 0x80)
        return;
    auto scan = Make({atom, false, false}, nullptr);
    if (!scan)
      return;
    scans.push_back(std::move(scan));
  }
  // The prefilter's answer for each set of pieces found, once and for all.
  std::vector<int> found;
  std::vector<int> potential;
  for (unsigned set = 0; set < (1u << scans.size()); ++set) {
    found.clear();
    for (size_t i = 0; i < scans.size(); ++i)
      if ((set & (1u << i)) != 0)
        found.push_back(static_cast<int>(i));
    filter->AllPotentials(found, &potential);
    mayMatch_[set] = !potential.empty();
  }
  filtered_ = true;
  atoms_ = std::move(scans);
}

bool TTextMatcher::MayMatch(std::string_view text, size_t from) const {
  if (!filtered_)
    return true;
  // The pieces are looked for one at a time, and the scan ends as soon as
  // the answer is known whatever the others are: more pieces found never
  // turn a yes into a no. Most blocks lack the first piece an expression
  // needs, and are scanned once.
  const unsigned all = (1u << atoms_.size()) - 1;
  unsigned found = 0;
  unsigned looked = 0;
  for (size_t i = 0; i < atoms_.size(); ++i) {
    size_t at = 0;
    looked |= 1u << i;
    if (atoms_[i]->FindPlain(text, from, at)) {
      found |= 1u << i;
      if (mayMatch_[found])
        return true;
    } else if (!mayMatch_[found | (all & ~looked)]) {
      return false;
    }
  }
  return mayMatch_[found];
}

bool TTextMatcher::FindPlain(std::string_view text, size_t from, size_t& at) const {
  const size_t n = needle_.size();
  if (text.size() < n || from > text.size() - n)
    return false;
  const char* base = text.data();
  const size_t last = text.size() - n;  // the last place a match may begin
  size_t i = from;
  auto verify = [&](size_t pos) {
    return fold_ ? EqualFolded(base + pos, needle_)
                 : std::memcmp(base + pos, needle_.data(), n) == 0;
  };
  const char c1 = needle_[rare1_];
  const char c2 = needle_[rare2_];
  const bool f1 = fold_ && IsAsciiLetter(c1);
  const bool f2 = fold_ && IsAsciiLetter(c2);
  if (n == 1 && !f1) {
    // One byte that stands as it is: the C library's memchr finds it.
    while (i <= last) {
      const void* hit = std::memchr(base + i + rare1_, c1, last - i + 1);
      if (hit == nullptr)
        return false;
      size_t pos = static_cast<size_t>(static_cast<const char*>(hit) - base) - rare1_;
      if (verify(pos)) {
        at = pos;
        return true;
      }
      i = pos + 1;
    }
    return false;
  }
  const BytePair pair{rare1_, rare2_, c1, c2, f1 ? '\x20' : '\0', f2 ? '\x20' : '\0'};
  auto next = HasAvx2() ? NextPairAvx2 : NextPair;
  while (i <= last) {
    size_t pos = next(base, i, last, pair);
    if (pos > last)
      return false;
    if (verify(pos)) {
      at = pos;
      return true;
    }
    i = pos + 1;
  }
  return false;
}

bool TTextMatcher::Find(std::string_view text, size_t from, size_t& at, size_t& length) const {
  if (from > text.size())
    return false;
  if (!re_) {
    length = needle_.size();
    return FindPlain(text, from, at);
  }
  if (!MayMatch(text, from))
    return false;
  re2::StringPiece piece(text.data(), text.size());
  // Whether there is a match first, by the DFA alone: the place costs
  // more and is wanted once.
  if (!re_->Match(piece, from, text.size(), RE2::UNANCHORED, nullptr, 0))
    return false;
  re2::StringPiece match;
  if (!re_->Match(piece, from, text.size(), RE2::UNANCHORED, &match, 1))
    return false;
  at = static_cast<size_t>(match.data() - text.data());
  length = match.size();
  return true;
}

TTextMatcher::Result TTextMatcher::Scan(int fd,
                                        std::uint64_t from,
                                        TScanBuffer& buffer,
                                        bool checkBinary,
                                        const std::atomic<bool>* stop,
                                        std::atomic<std::uint64_t>* bytesRead) const {
  Result result;
  // Each block is read to the same place, `room`, whose start is aligned
  // to a page: the kernel's copy into a destination that is not runs at a
  // fraction of the speed on some processors. What a block keeps for the
  // next is moved to just before it.
  char* const room = buffer.data_ + TScanBuffer::kCarry;
  // The text searched is `have` bytes from `buf`, the file's bytes from
  // `start` on; a match may begin at `searchFrom` or later, what is before
  // is context. From the middle of a file one byte before is read as
  // context.
  char* buf = room;
  std::uint64_t start = from > 0 ? from - 1 : 0;
  std::uint64_t next = start;
  size_t have = 0;
  size_t searchFrom = from > 0 ? 1 : 0;
  bool first = true;
  while (true) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
      result.verdict = Verdict::Stopped;
      return result;
    }
    ssize_t got;
    do
      got = pread(fd, room, TScanBuffer::kBlock, static_cast<off_t>(next));
    while (got < 0 && errno == EINTR);
    if (got < 0) {
      result.verdict = Verdict::Failed;
      result.Error = errno;
      return result;
    }
    size_t fresh = static_cast<size_t>(got);
    if (bytesRead != nullptr)
      bytesRead->fetch_add(fresh, std::memory_order_relaxed);
    if (first && checkBinary && !seeksNul_ && std::memchr(room, '\0', fresh) != nullptr) {
      result.verdict = Verdict::Binary;
      return result;
    }
    first = false;
    next += fresh;
    have += fresh;
    // A regular file reads whole blocks until its end.
    bool atEnd = fresh < TScanBuffer::kBlock;
    // A regular expression looks at whole lines only, but at the end and
    // in a line longer than the buffer.
    size_t end = have;
    if (re_ && !atEnd && have > searchFrom) {
      const void* nl = memrchr(buf + searchFrom, '\n', have - searchFrom);
      if (nl != nullptr)
        end = static_cast<size_t>(static_cast<const char*>(nl) - buf) + 1;
    }
    size_t at = 0;
    size_t length = 0;
    if (end > searchFrom && Find(std::string_view(buf, end), searchFrom, at, length)) {
      result.verdict = Verdict::Match;
      result.Offset = start + at;
      result.Length = length;
      return result;
    }
    if (atEnd)
      return result;
    // What goes on to the next block: the bytes a match may still run
    // across, and one byte before them as context.
    size_t keep;
    if (!re_)
      keep = std::min(have, needle_.size());
    else if (end < have)
      keep = have - end + 1;
    else
      keep = buf[have - 1] == '\n' ? 1 : TScanBuffer::kCarry;
    keep = std::min({keep, have, TScanBuffer::kCarry});
    std::memmove(room - keep, buf + (have - keep), keep);
    buf = room - keep;
    start += have - keep;
    have = keep;
    searchFrom = keep > 0 && (re_ || keep == needle_.size()) ? 1 : 0;
  }
}

int OpenRegularFile(int dirFd, const char* name, int& error, const struct stat* known) {
  error = 0;
  struct stat st {};
  // Nothing but a regular file is opened: opening a device may do
  // something by itself.
  if (known != nullptr) {
    st = *known;
  } else if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    error = errno;
    return -1;
  }
  if (!S_ISREG(st.st_mode))
    return -1;
  int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Made a link or something else meanwhile: not a file to read.
    error = errno == ELOOP || errno == ENXIO ? 0 : errno;
    return -1;
  }
  // And it is still that file now that it is open.
  struct stat now {};
  if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_ino != st.st_ino ||
      now.st_dev != st.st_dev) {
    close(fd);
    return -1;
  }
  return fd;
}
