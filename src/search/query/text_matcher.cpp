#include "search/query/text_matcher.h"

#include <fcntl.h>
#include <re2/filtered_re2.h>
#include <re2/re2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "dos/heap.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// The prefilter's pieces are at least this long: a single byte looked
// for is still far faster than the expression.
constexpr int kMinAtom = 1;
// The longest plain text looked for.
constexpr size_t kMaxNeedle = 32 * 1024;
// RE2's memory for one pattern: its programs and its DFAs' caches. RE2
// gives each DFA a share of it, and a DFA whose states outgrow its share
// starts again, then gives up for RE2's NFA, whose cost for each byte
// grows with the program (`.{1000}.{1000}.{1000}c` needs some 40 MB of
// states: ten times slower without them). So a pattern gets a quarter of
// the heap left, within these bounds; but the largest program accepted is
// the one the least memory allows, whatever the heap.
constexpr int64_t kLeastRegexMemory = 64 << 20;
constexpr int64_t kMostRegexMemory = 512 << 20;
// The largest program RE2 takes with the least memory: its forward
// program gets two thirds of the memory, a quarter of that for
// instructions of 8 bytes. Beyond it, RE2's own words.
constexpr int kMostInstructions = static_cast<int>(kLeastRegexMemory * 2 / 3 / 4 / 8);
constexpr const char* kTooLarge = "pattern too large - compile failed";
// An expression's program times the bytes given to it at once: a search by
// RE2's NFA costs about a nanosecond for each instruction and byte at worst,
// so a call with this many lasts some tens of milliseconds.
constexpr size_t kWorkAtOnce = size_t{1} << 25;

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

size_t AlignUp(size_t n) {
  constexpr size_t kPage = 4096;
  return (n + kPage - 1) / kPage * kPage;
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
  options.set_max_mem(std::clamp(dos::MemAvail() / 4, kLeastRegexMemory, kMostRegexMemory));
  return options;
}

// Whether a regular expression names a NUL byte itself.
bool NamesNul(const std::string& pattern) {
  return pattern.find('\0') != std::string::npos || pattern.find("\\x00") != std::string::npos ||
         pattern.find("\\x{0") != std::string::npos || pattern.find("\\0") != std::string::npos;
}

}  // namespace

TScanBuffer::TScanBuffer(size_t block, size_t longestLine)
    : block_(std::max<size_t>(block, 1)),
      longestLine_(longestLine),
      // Room for a needle's tail, or a line of half a block, before it.
      usualFront_(block_ >= kAlign ? AlignUp(block_ / 2) : std::max<size_t>(block_ / 2, 1)),
      size_(usualFront_ + block_),
      data_(static_cast<char*>(::operator new(size_, std::align_val_t(kAlign)))) {}

TScanBuffer::~TScanBuffer() {
  ::operator delete(data_, std::align_val_t(kAlign));
}

char* TScanBuffer::Place(const char* from, size_t keep) {
  char* text = data_ + (from - data_);
  if (keep <= usualFront_) {
    std::memmove(Room() - keep, text, keep);
    return Room() - keep;
  }
  // A long line grows where it is, block after block, each read to a page
  // boundary when the blocks are whole pages; it is moved only when it
  // begins (to the buffer's start) and when the buffer doubles.
  if (text + keep + block_ <= End())
    return text;
  const size_t lead = AlignUp(keep) - keep;
  if (lead + keep + block_ <= size_) {
    std::memmove(data_ + lead, text, keep);
    return data_ + lead;
  }
  size_t size = std::max(2 * size_, AlignUp(keep) + block_);
  // A line never takes more than half the heap that is left.
  if (static_cast<std::int64_t>(size) > dos::MemAvail() / 2)
    return nullptr;
  auto* data = static_cast<char*>(::operator new(size, std::align_val_t(kAlign), std::nothrow));
  if (data == nullptr)
    return nullptr;
  std::memcpy(data + lead, text, keep);
  ::operator delete(data_, std::align_val_t(kAlign));
  data_ = data;
  size_ = size;
  return data_ + lead;
}

void TScanBuffer::Shrink() {
  const size_t usual = usualFront_ + block_;
  if (size_ == usual)
    return;
  auto* data = static_cast<char*>(::operator new(usual, std::align_val_t(kAlign), std::nothrow));
  if (data == nullptr)
    return;
  ::operator delete(data_, std::align_val_t(kAlign));
  data_ = data;
  size_ = usual;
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
  const RE2::Options options = RegexOptions(query);
  // The prefilter holds the expression it is made for: it is compiled once
  // (a large one takes a while).
  m->filter_ = std::make_unique<re2::FilteredRE2>(kMinAtom);
  int id = 0;
  if (m->filter_->Add(pattern, options, &id) != RE2::NoError) {
    // The error quotes the pattern: as the user gave it.
    std::string why = RE2(pattern, options).error();
    if (size_t at = why.find("(?m)"); query.Regex && at != std::string::npos)
      why.erase(at, 4);
    return fail(why);
  }
  m->re_ = &m->filter_->GetRE2(id);
  if (m->re_->ProgramSize() > kMostInstructions)
    return fail(kTooLarge);
  m->piece_ = std::max<size_t>(kWorkAtOnce / static_cast<size_t>(m->re_->ProgramSize()), 1);
  m->seeksNul_ = query.Regex ? NamesNul(query.Text) : query.Text.find('\0') != std::string::npos;
  if (query.Regex)
    m->MakeFilter();
  return m;
}

void TTextMatcher::MakeFilter() {
  std::vector<std::string> atoms;
  filter_->Compile(&atoms);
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
    filter_->AllPotentials(found, &potential);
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

TTextMatcher::Verdict TTextMatcher::FindInLines(std::string_view text,
                                                size_t from,
                                                size_t end,
                                                const std::atomic<bool>* stop,
                                                size_t& at,
                                                size_t& length,
                                                Want want) const {
  // Where each piece of the prefilter is next found, from `pos` on (npos:
  // nowhere before `end`), so that each is looked for once over the text.
  size_t next[kMostAtoms];
  bool known[kMostAtoms] = {};
  const bool needsAtom = filtered_ && !mayMatch_[0];
  const re2::StringPiece context(text.data(), end);
  size_t pos = from;
  while (pos < end) {
    if (needsAtom) {
      // A line without any of the pieces cannot match: the search goes on
      // from the line of the first piece found.
      size_t first = std::string_view::npos;
      for (size_t i = 0; i < atoms_.size(); ++i) {
        if (!known[i] || (next[i] != std::string_view::npos && next[i] < pos)) {
          size_t hit = 0;
          next[i] =
              atoms_[i]->FindPlain(text.substr(0, end), pos, hit) ? hit : std::string_view::npos;
          known[i] = true;
        }
        first = std::min(first, next[i]);
      }
      if (first == std::string_view::npos)
        return Verdict::NoMatch;
      if (first > pos) {
        const void* nl = memrchr(text.data() + pos, '\n', first - pos);
        if (nl != nullptr)
          pos = static_cast<size_t>(static_cast<const char*>(nl) - text.data()) + 1;
      }
    }
    // Whole lines of about `piece_` bytes, one at least.
    size_t to = end;
    if (end - pos > piece_) {
      const void* nl = std::memchr(text.data() + pos + piece_ - 1, '\n', end - (pos + piece_ - 1));
      if (nl != nullptr)
        to = static_cast<size_t>(static_cast<const char*>(nl) - text.data()) + 1;
    }
    // The line end that ends the piece is no place of its own: `$` sees it
    // as what follows, and nothing begins after it.
    const size_t stopAt = to > pos && text[to - 1] == '\n' ? to - 1 : to;
    if (MayMatch(text.substr(0, to), pos)) {
      // Whether there is a match first, by the DFA alone: the place costs
      // more and is wanted once.
      if (re_->Match(context, pos, stopAt, RE2::UNANCHORED, nullptr, 0)) {
        if (want == Want::Verdict)
          return Verdict::Match;
        re2::StringPiece match;
        if (re_->Match(context, pos, stopAt, RE2::UNANCHORED, &match, 1)) {
          at = static_cast<size_t>(match.data() - text.data());
          length = match.size();
          return Verdict::Match;
        }
      }
    }
    pos = to;
    if (pos < end && stop != nullptr && stop->load(std::memory_order_relaxed))
      return Verdict::Stopped;
  }
  return Verdict::NoMatch;
}

TTextMatcher::Verdict TTextMatcher::Find(std::string_view text,
                                         size_t from,
                                         const std::atomic<bool>* stop,
                                         size_t& at,
                                         size_t& length) const {
  if (from > text.size())
    return Verdict::NoMatch;
  if (!re_) {
    length = needle_.size();
    return FindPlain(text, from, at) ? Verdict::Match : Verdict::NoMatch;
  }
  return FindInLines(text, from, text.size(), stop, at, length);
}

bool TTextMatcher::Find(std::string_view text, size_t from, size_t& at, size_t& length) const {
  return Find(text, from, nullptr, at, length) == Verdict::Match;
}

TTextMatcher::Result TTextMatcher::Scan(int fd,
                                        std::uint64_t from,
                                        TScanBuffer& buffer,
                                        bool checkBinary,
                                        const std::atomic<bool>* stop,
                                        std::atomic<std::uint64_t>* bytesRead,
                                        Want want) const {
  Result result = ScanBlocks(fd, from, buffer, checkBinary, stop, bytesRead, want);
  // A long line's room goes with its file.
  buffer.Shrink();
  return result;
}

TTextMatcher::Result TTextMatcher::ScanBlocks(int fd,
                                              std::uint64_t from,
                                              TScanBuffer& buffer,
                                              bool checkBinary,
                                              const std::atomic<bool>* stop,
                                              std::atomic<std::uint64_t>* bytesRead,
                                              Want want) const {
  Result result;
  const size_t block = buffer.Block();
  // The text searched is `have` bytes from `buf`, the file's bytes from
  // `start` on; a match may begin at `searchFrom` or later, what is before
  // is context. From the middle of a file one byte before is read as
  // context. Each block is read just after what the last one kept: to the
  // buffer's room, whose start is aligned to a page (the kernel's copy into
  // a destination that is not runs at a fraction of the speed on some
  // processors), unless a long line is being read whole.
  char* buf = buffer.Room();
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
    char* into = buf + have;
    ssize_t got;
    do
      got = pread(fd, into, block, static_cast<off_t>(next));
    while (got < 0 && errno == EINTR);
    if (got < 0) {
      result.verdict = Verdict::Failed;
      result.Error = errno;
      return result;
    }
    size_t fresh = static_cast<size_t>(got);
    if (bytesRead != nullptr)
      bytesRead->fetch_add(fresh, std::memory_order_relaxed);
    if (first && checkBinary && !seeksNul_ && std::memchr(into, '\0', fresh) != nullptr) {
      result.verdict = Verdict::Binary;
      return result;
    }
    first = false;
    next += fresh;
    have += fresh;
    // A regular file reads whole blocks until its end.
    const bool atEnd = fresh < block;
    // A regular expression looks at whole lines only: up to the last line
    // end, or to the end of the file.
    size_t end = have;
    if (re_ && !atEnd) {
      const void* nl =
          have > searchFrom ? memrchr(buf + searchFrom, '\n', have - searchFrom) : nullptr;
      end = nl != nullptr ? static_cast<size_t>(static_cast<const char*>(nl) - buf) + 1 : 0;
    }
    size_t at = 0;
    size_t length = 0;
    if (end > searchFrom) {
      Verdict v =
          re_ ? FindInLines(std::string_view(buf, have), searchFrom, end, stop, at, length, want)
              : (FindPlain(std::string_view(buf, end), searchFrom, at)
                     ? (length = needle_.size(), Verdict::Match)
                     : Verdict::NoMatch);
      if (v != Verdict::NoMatch) {
        result.verdict = v;
        if (v == Verdict::Match && want == Want::Place) {
          result.Offset = start + at;
          result.Length = length;
        }
        return result;
      }
    }
    if (atEnd)
      return result;
    // What goes on to the next block: the bytes a match may still run
    // across, and one byte before them as context.
    size_t keep;
    if (!re_) {
      keep = std::min(have, needle_.size());
    } else if (end > 0) {
      keep = have - end + 1;  // the unfinished line and the line end before
    } else {
      keep = have;  // a line longer than what is held: all of it goes on
      if (keep - searchFrom > buffer.LongestLine()) {
        result.verdict = Verdict::LineTooLong;
        return result;
      }
    }
    char* kept = buffer.Place(buf + (have - keep), keep);
    if (kept == nullptr) {
      result.verdict = Verdict::LineTooLong;
      return result;
    }
    buf = kept;
    start += have - keep;
    if (keep < have || !re_)
      searchFrom = keep > 0 && (re_ || keep == needle_.size()) ? 1 : 0;
    have = keep;
  }
}

dos::UniqueFd OpenRegularFile(int dirFd, const char* name, int& error, const struct stat* known) {
  error = 0;
  struct stat st {};
  // Nothing but a regular file is opened: opening a device may do
  // something by itself.
  if (known != nullptr) {
    st = *known;
  } else if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    error = errno;
    return {};
  }
  if (!S_ISREG(st.st_mode))
    return {};
  dos::UniqueFd fd(openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.Valid()) {
    // Made a link or something else meanwhile: not a file to read.
    error = errno == ELOOP || errno == ENXIO ? 0 : errno;
    return {};
  }
  // And it is still that file now that it is open.
  struct stat now {};
  if (fstat(fd.Get(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_ino != st.st_ino ||
      now.st_dev != st.st_dev)
    return {};
  return fd;
}
