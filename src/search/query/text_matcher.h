#pragma once

// Text inside files: does a file hold the text the user asks for? Its
// parts:
//   the pattern  plain text (found by a scan for two of its bytes at once,
//                then a compare, with or without case) or a regular
//                expression (RE2: linear in the text on every pattern,
//                no backtracking); a match never spans two lines;
//   the scan     reads an open file in blocks into a buffer of the
//                caller's (never the whole file), keeps the tail of a block
//                that a match may run across (the last partial line, or a
//                needle's length) in front of the next, and stops at the
//                first match; a first block with a NUL byte marks a binary
//                file, skipped unless the pattern holds a NUL itself.
// One matcher serves every thread of a search at once: it is not changed
// after it is made. Each thread brings its own TScanBuffer.

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}  // namespace re2

// What the user asks for.
struct TTextQuery {
  std::string Text;
  bool MatchCase = false;
  bool Regex = false;
};

// One thread's room for reading a file.
class TScanBuffer {
 public:
  TScanBuffer();
  ~TScanBuffer();
  TScanBuffer(const TScanBuffer&) = delete;
  TScanBuffer& operator=(const TScanBuffer&) = delete;

  // What is read at once, and the longest tail of a block kept for the
  // next: a longer line is searched in pieces that overlap by this much.
  static constexpr size_t kBlock = 128 * 1024;
  static constexpr size_t kCarry = 64 * 1024;

 private:
  friend class TTextMatcher;
  static constexpr size_t kAlign = 4096;
  char* data_;
};

class TTextMatcher {
 public:
  // Makes the matcher; null with the reason in `error` when the regular
  // expression does not parse (or the text is empty).
  static std::unique_ptr<TTextMatcher> Make(const TTextQuery& query, std::string* error);
  ~TTextMatcher();

  enum class Verdict {
    Match,
    NoMatch,
    Binary,  // a NUL in the first block, and the pattern holds none
    Failed,  // a read failed; errno in Result::Error
    Stopped,
  };
  struct Result {
    Verdict verdict = Verdict::NoMatch;
    int Error = 0;
    // Where the first match begins and how long it is (Match only).
    std::uint64_t Offset = 0;
    std::uint64_t Length = 0;
  };

  // Reads `fd` from byte `from` on (pread: the file offset is left as it
  // is) until the first match. `checkBinary`: whether a first block with a
  // NUL ends the scan. `stop` is looked at before each block; `bytesRead`
  // grows by what is read. Both may be null.
  Result Scan(int fd,
              std::uint64_t from,
              TScanBuffer& buffer,
              bool checkBinary,
              const std::atomic<bool>* stop = nullptr,
              std::atomic<std::uint64_t>* bytesRead = nullptr) const;

  // The first match in `text` at or after `from`, the bytes before `from`
  // being context (a line's start, a word's edge). False when none.
  bool Find(std::string_view text, size_t from, size_t& at, size_t& length) const;

  // Whether a NUL in a file does not make it binary for this pattern.
  const TTextQuery& Query() const { return query_; }

 private:
  TTextMatcher() = default;
  bool FindPlain(std::string_view text, size_t from, size_t& at) const;
  // The prefilter for a regular expression, when it has literal pieces.
  void MakeFilter(const std::string& pattern);
  // Whether the prefilter lets `text` from `from` on go to the expression.
  bool MayMatch(std::string_view text, size_t from) const;

  TTextQuery query_;
  // Plain text: the needle (lower case when case does not matter), and
  // the two positions in it the scan looks for first.
  std::string needle_;
  bool fold_ = false;
  size_t rare1_ = 0;
  size_t rare2_ = 0;
  // A regular expression, or plain text with letters beyond ASCII without
  // case (RE2 folds them as Unicode does).
  std::unique_ptr<re2::RE2> re_;
  // The literal pieces a match of the expression must hold (RE2's
  // prefilter), each looked for by the fast scan: a block that lacks them
  // is not given to the expression at all.
  std::vector<std::unique_ptr<TTextMatcher>> atoms_;
  // Whether the expression may match, for each set of pieces found (bit i
  // for atoms_[i]). Many pieces would cost a scan each: beyond this many,
  // every block goes to the expression.
  static constexpr size_t kMostAtoms = 4;
  bool filtered_ = false;
  bool mayMatch_[1u << kMostAtoms] = {};
  bool seeksNul_ = false;
};

// Opens `name` in the directory open as `dirFd` for the scan, if it is a
// regular file: never through a symbolic link, never blocking (a FIFO
// that slipped in is not waited for), checked by fstat after the open so
// that no FIFO, device or socket is ever read. Gives the descriptor, or -1
// with `error` set (0 when it is not a regular file: nothing to read,
// nothing wrong). With `known`, the entry's stat already made: it is not
// made again, and the file opened must be the one it describes.
int OpenRegularFile(int dirFd, const char* name, int& error, const struct stat* known = nullptr);
