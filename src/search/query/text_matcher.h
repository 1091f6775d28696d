#pragma once

// Text inside files: does a file hold the text the user asks for? Its
// parts:
//   the pattern  plain text (found by a scan for two of its bytes at once,
//                then a compare, with or without case) or a regular
//                expression (RE2: linear in the text on every pattern,
//                no backtracking); a match lies within one line, and the
//                lines are the file's own, as grep sees them: the place
//                after the last line end is no line;
//   the scan     reads an open file in blocks into a buffer of the
//                caller's (never the whole file), keeps the tail of a block
//                that a match may run across in front of the next (a
//                needle's length, or the whole unfinished line), and stops
//                at the first match; a first block with a NUL byte marks a
//                binary file, skipped unless the pattern holds a NUL itself;
//   the pieces   an expression goes to RE2 a few lines at a time, as many
//                as its program's size allows for a short call, after the
//                literal pieces every match holds were found in them, so
//                that a stop is heard between two calls.
// One matcher serves every thread of a search at once: it is not changed
// after it is made. Each thread brings its own TScanBuffer.

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/unique_fd.h"

namespace re2 {
class RE2;
class FilteredRE2;
}  // namespace re2

// What the user asks for.
struct TTextQuery {
  std::string Text;
  bool MatchCase = false;
  bool Regex = false;
  friend bool operator==(const TTextQuery&, const TTextQuery&) = default;
};

// One thread's room for reading a file.
class TScanBuffer {
 public:
  // What is read at once, and the longest line a regular expression is
  // matched over: a longer one needs more memory than a search may take,
  // and its file is told as not read.
  static constexpr size_t kBlock = 128 * 1024;
  static constexpr size_t kLongestLine = 64 << 20;

  explicit TScanBuffer(size_t block = kBlock, size_t longestLine = kLongestLine);
  ~TScanBuffer();
  TScanBuffer(const TScanBuffer&) = delete;
  TScanBuffer& operator=(const TScanBuffer&) = delete;

  size_t Block() const { return block_; }
  size_t LongestLine() const { return longestLine_; }

 private:
  friend class TTextMatcher;
  static constexpr size_t kAlign = 4096;
  // Places the `keep` bytes at `from` (in this buffer) where the next
  // block goes right after them, with room for it, and gives where they
  // begin now; null when a long line needs more memory than there is.
  char* Place(const char* from, size_t keep);
  // Back to the usual size after a long line.
  void Shrink();
  char* Room() const { return data_ + usualFront_; }
  char* End() const { return data_ + size_; }

  size_t block_;
  size_t longestLine_;
  // The bytes before the place the first block is read to (what a block
  // keeps for the next goes there, but the start of a long line), and the
  // whole size, more than usual while a long line is read.
  size_t usualFront_;
  size_t size_;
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
    // A line longer than the buffer's longest (or than the memory left)
    // for a regular expression: the file could not be searched.
    LineTooLong,
  };
  struct Result {
    Verdict verdict = Verdict::NoMatch;
    int Error = 0;
    // Where the first match begins and how long it is (Match only).
    std::uint64_t Offset = 0;
    std::uint64_t Length = 0;
  };

  // What a scan tells of a match: where it lies, or only that there is
  // one (an expression's place takes a second, slower match, and the
  // reverse program compiled for it).
  enum class Want { Place, Verdict };

  // Reads `fd` from byte `from` on (pread: the file offset is left as it
  // is) until the first match. `checkBinary`: whether a first block with a
  // NUL ends the scan. `stop` is looked at before each block and between
  // the pieces of a block that go to the expression one after another;
  // `bytesRead` grows by what is read. Both may be null. With
  // Want::Verdict, a match's Offset and Length are not looked for (left 0).
  Result Scan(int fd,
              std::uint64_t from,
              TScanBuffer& buffer,
              bool checkBinary,
              const std::atomic<bool>* stop = nullptr,
              std::atomic<std::uint64_t>* bytesRead = nullptr,
              Want want = Want::Place) const;

  // The first match in `text` at or after `from`, the bytes before `from`
  // being context (a line's start, a word's edge); `text` ends where a
  // file would, a line end at its end ending its last line. False when
  // none.
  bool Find(std::string_view text, size_t from, size_t& at, size_t& length) const;
  // The same, with a stop looked at between the pieces that go to the
  // expression: Match, NoMatch or Stopped.
  Verdict Find(std::string_view text,
               size_t from,
               const std::atomic<bool>* stop,
               size_t& at,
               size_t& length) const;

  // Whether a NUL in a file does not make it binary for this pattern.
  const TTextQuery& Query() const { return query_; }

 private:
  TTextMatcher() = default;
  Result ScanBlocks(int fd,
                    std::uint64_t from,
                    TScanBuffer& buffer,
                    bool checkBinary,
                    const std::atomic<bool>* stop,
                    std::atomic<std::uint64_t>* bytesRead,
                    Want want) const;
  bool FindPlain(std::string_view text, size_t from, size_t& at) const;
  // The first match of the expression in the whole lines of `text` from
  // `from` to `end` (`end` just after a line end, or the end of the file
  // at `text`'s end), the bytes around being context. With Want::Verdict,
  // `at` and `length` are not set.
  Verdict FindInLines(std::string_view text,
                      size_t from,
                      size_t end,
                      const std::atomic<bool>* stop,
                      size_t& at,
                      size_t& length,
                      Want want = Want::Place) const;
  // The prefilter for a regular expression, when it has literal pieces.
  void MakeFilter();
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
  // case (RE2 folds them as Unicode does), held by its prefilter.
  std::unique_ptr<re2::FilteredRE2> filter_;
  const re2::RE2* re_ = nullptr;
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
  // The bytes of lines that go to the expression at once: fewer for a
  // larger program, whose slowest search (RE2's own when its DFA gives up)
  // costs more for each byte.
  size_t piece_ = 0;
  bool seeksNul_ = false;
};

// Opens `name` in the directory open as `dirFd` for the scan, if it is a
// regular file: never through a symbolic link, never blocking (a FIFO
// that slipped in is not waited for), checked by fstat after the open so
// that no FIFO, device or socket is ever read. Gives the descriptor, or -1
// with `error` set (0 when it is not a regular file: nothing to read,
// nothing wrong). With `known`, the entry's stat already made: it is not
// made again, and the file opened must be the one it describes.
dos::UniqueFd OpenRegularFile(int dirFd,
                              const char* name,
                              int& error,
                              const struct stat* known = nullptr);
