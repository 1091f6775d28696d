#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/unique_fd.h"

// The pages of a file for the viewer, read on demand (pread), never whole:
// where the top row stands and what the rows from there say.
//
// A text file's rows are its lines: tabs expanded to 8 columns, control
// characters and invalid bytes as visible substitutes, a line's "\n" or
// "\r\n" not shown. A line longer than a chunk is broken into rows where a
// whole chunk of the file, counted from the file's start, holds no line end,
// so that rows can be found from any position, forwards and backwards, by
// reading only a few chunks around it: moving to the end of a huge file
// reads its end, nothing before. A file with a NUL among its first bytes is
// binary and shows as a hex dump, 16 bytes a row.
//
// The top is a byte offset, never a line number: counting the lines of a
// huge file would mean reading all of it.
class TFilePager {
 public:
  enum class Kind { Text, Hex };

  static constexpr int kTabWidth = 8;
  // A line is broken into rows at chunk boundaries when it is this long.
  static constexpr std::int64_t kChunk = 4096;
  // A NUL among this many first bytes makes a file binary.
  static constexpr std::int64_t kSniffBytes = 4096;
  static constexpr std::int64_t kHexRowBytes = 16;

  // Opens a regular file for reading. On failure, nothing is returned and
  // `reason` says why, in the host's words ("Permission denied", "Is a
  // directory"; "Not a regular file" for devices, pipes and sockets).
  static std::unique_ptr<TFilePager> Open(const std::string& hostPath, std::string& reason);

  Kind GetKind() const { return kind_; }
  std::int64_t FileSize() const { return size_; }
  // The offset of the first byte of the top row.
  std::int64_t Top() const { return top_; }

  // The texts of up to `count` rows from the top; fewer at the end.
  std::vector<std::string> Rows(int count);

  // Moves the top by `rows` rows (up when negative), no further up than the
  // first row and no further down than LastTop(pageRows).
  void Scroll(int rows, int pageRows);
  void Home() { top_ = 0; }
  void End(int pageRows) { top_ = LastTop(pageRows); }
  // Puts the row that holds `offset` at the top, no further down than
  // LastTop(pageRows).
  void SeekNear(std::int64_t offset, int pageRows);
  // The top that shows the last row on the last of `pageRows` rows (0 when
  // the whole file fits).
  std::int64_t LastTop(int pageRows);

  // The start of the row after the one that starts at `pos` (FileSize()
  // after the last one), and of the row before `pos` (pos > 0).
  std::int64_t NextRowStart(std::int64_t pos);
  std::int64_t PrevRowStart(std::int64_t pos);

  // The text of the row [start, end), as Rows gives it.
  std::string RowText(std::int64_t start, std::int64_t end);

  // A file of at most this many bytes is read whole at once anyway: its
  // rows can all be measured.
  static constexpr std::int64_t kMeasuredWhole = 64 * 1024;
  // The widest row of the file in cells when it is no larger than
  // kMeasuredWhole; 0 for a larger one, whose rows are known only as they
  // are read.
  int WidestRowOfASmallFile();

  // The open file, for a find that reads it on a thread of its own
  // (pread only: the pager keeps no offset in it).
  int Descriptor() const { return fd_.Get(); }
  // Counts bytes read from the file by such a find.
  void CountRead(std::int64_t bytes) { bytesRead_ += bytes; }
  // The width of a hex row's offset, in characters.
  int OffsetDigits() const { return offsetDigits_; }

  // The bytes read from the file so far.
  std::int64_t BytesRead() const { return bytesRead_; }

  // A file whose size is given as 0 may hold bytes all the same (the
  // kernel's files under /proc make their text as they are read): such a
  // file is read to its end at once, up to this many bytes, and its pages
  // are what was read.
  static constexpr std::int64_t kUnsizedMax = 16 * 1024 * 1024;

 private:
  TFilePager(dos::UniqueFd fd, std::int64_t size);

  // Reads a file whose size is given as 0 whole into the window; the size
  // becomes what it held.
  void ReadUnsized();
  // The bytes [from, to) of the file, clipped to what it holds; the view
  // lasts until the next call.
  std::string_view Bytes(std::int64_t from, std::int64_t to);
  // A chunk boundary moved back to the first byte of a character that
  // straddles it.
  std::int64_t CharStartAt(std::int64_t boundary);
  // Whether the chunk that ends at `boundary` holds no line end.
  bool ChunkWithoutLineEnd(std::int64_t boundary);
  std::string TextRow(std::int64_t start, std::int64_t end);
  std::string HexRow(std::int64_t start, std::int64_t end);

  dos::UniqueFd fd_;
  std::int64_t size_;
  Kind kind_ = Kind::Text;
  std::int64_t top_ = 0;
  int offsetDigits_ = 8;
  // The last page height asked of LastTop, and its answer.
  int lastTopRows_ = -1;
  std::int64_t lastTop_ = 0;
  // A window of the file kept from the last read.
  std::vector<char> window_;
  std::int64_t windowStart_ = 0;
  std::int64_t bytesRead_ = 0;
};
