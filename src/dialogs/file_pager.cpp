#include "dialogs/file_pager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tv/core/text.h"

namespace {

// What is read at once around a request: a page of short lines, or the few
// chunks that finding one row needs.
constexpr std::int64_t kWindowBytes = TFilePager::kMeasuredWhole;
constexpr std::int64_t kWindowBefore = 16 * 1024;

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The bytes a character takes, from its first byte (1 for anything that
// starts no sequence).
int SequenceLength(unsigned char c) {
  if (c >= 0xF0)
    return 4;
  if (c >= 0xE0)
    return 3;
  if (c >= 0xC0)
    return 2;
  return 1;
}

// Whether `st` is a file with pages; why not in `reason` otherwise.
bool HasPages(const struct stat& st, std::string& reason) {
  if (S_ISDIR(st.st_mode)) {
    reason = std::strerror(EISDIR);
    return false;
  }
  // Devices, pipes and sockets have no pages: reading one may never end.
  if (!S_ISREG(st.st_mode)) {
    reason = "Not a regular file";
    return false;
  }
  return true;
}

// The directory that holds the last name of `path`, opened by walking its
// names one at a time, and that last name in `last`. So a path longer than
// the system takes at once (a file deep in a tree, which the search reaches
// through directory descriptors) is still reached.
dos::UniqueFd OpenParent(const std::string& path, std::string& last) {
  size_t slash = path.find_last_of('/');
  last = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string dirs = slash == std::string::npos ? "" : path.substr(0, slash);
  dos::UniqueFd dir(::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (size_t pos = 0; dir.Valid() && pos <= dirs.size();) {
    size_t end = std::min(dirs.find('/', pos), dirs.size());
    std::string name = dirs.substr(pos, end - pos);
    pos = end + 1;
    if (!name.empty())
      dir = dos::UniqueFd(::openat(dir.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  return dir;
}

}  // namespace

std::unique_ptr<TFilePager> TFilePager::Open(const std::string& hostPath, std::string& reason) {
  // Looked at before it is opened: opening a FIFO lets a writer waiting on
  // it through, and opening a device may act on it (a tape rewinds).
  struct stat st {};
  int at = AT_FDCWD;
  std::string name = hostPath;
  dos::UniqueFd parent;
  if (stat(hostPath.c_str(), &st) != 0) {
    if (errno == ENAMETOOLONG) {
      parent = OpenParent(hostPath, name);
      if (parent.Valid() && fstatat(parent.Get(), name.c_str(), &st, 0) == 0)
        at = parent.Get();
    }
    if (at == AT_FDCWD) {
      reason = std::strerror(errno);
      return nullptr;
    }
  }
  if (!HasPages(st, reason))
    return nullptr;
  // Not blocking: should the name become a pipe meanwhile, it must not hang
  // the program before it is refused.
  dos::UniqueFd fd(::openat(at, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.Valid()) {
    reason = std::strerror(errno);
    return nullptr;
  }
  if (fstat(fd.Get(), &st) != 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  if (!HasPages(st, reason))
    return nullptr;
  reason.clear();
  return std::unique_ptr<TFilePager>(new TFilePager(std::move(fd), st.st_size));
}

TFilePager::TFilePager(dos::UniqueFd fd, std::int64_t size) : fd_(std::move(fd)), size_(size) {
  if (size_ == 0)
    ReadUnsized();
  std::string_view head = Bytes(0, std::min(size_, kSniffBytes));
  if (head.find('\0') != std::string_view::npos)
    kind_ = Kind::Hex;
  // Offsets past 4 GiB take more than eight digits.
  int digits = 1;
  for (std::int64_t last = size_ - 1; last > 15; last >>= 4)
    ++digits;
  offsetDigits_ = std::max(offsetDigits_, digits);
}

void TFilePager::ReadUnsized() {
  // Read in order, as such a file is meant to be read; the window then
  // holds all of it, so it is never read again.
  constexpr size_t kStep = 64 * 1024;
  size_t got = 0;
  while (got < static_cast<size_t>(kUnsizedMax)) {
    window_.resize(std::min(got + kStep, static_cast<size_t>(kUnsizedMax)));
    ssize_t n = read(fd_.Get(), window_.data() + got, window_.size() - got);
    if (n < 0 && errno == EINTR)
      continue;
    // The end, a read error, or a file that would block (opened without
    // blocking): what came is what it holds.
    if (n <= 0)
      break;
    got += static_cast<size_t>(n);
  }
  window_.resize(got);
  window_.shrink_to_fit();
  windowStart_ = 0;
  bytesRead_ += static_cast<std::int64_t>(got);
  size_ = static_cast<std::int64_t>(got);
}

std::string_view TFilePager::Bytes(std::int64_t from, std::int64_t to) {
  from = std::clamp<std::int64_t>(from, 0, size_);
  to = std::clamp<std::int64_t>(to, from, size_);
  std::int64_t windowEnd = windowStart_ + static_cast<std::int64_t>(window_.size());
  if (from < windowStart_ || to > windowEnd) {
    std::int64_t start = std::max<std::int64_t>(0, from - kWindowBefore);
    std::int64_t end = std::min(size_, std::max(to, start + kWindowBytes));
    window_.resize(static_cast<size_t>(end - start));
    size_t got = 0;
    while (got < window_.size()) {
      ssize_t n = pread(fd_.Get(), window_.data() + got, window_.size() - got,
                        static_cast<off_t>(start + static_cast<std::int64_t>(got)));
      if (n < 0 && errno == EINTR)
        continue;
      // A read error or a file that shrank: what could not be read is not
      // there.
      if (n <= 0)
        break;
      got += static_cast<size_t>(n);
    }
    bytesRead_ += static_cast<std::int64_t>(got);
    window_.resize(got);
    windowStart_ = start;
    windowEnd = start + static_cast<std::int64_t>(got);
  }
  if (from >= windowEnd)
    return {};
  return std::string_view(window_.data() + (from - windowStart_),
                          static_cast<size_t>(std::min(to, windowEnd) - from));
}

std::int64_t TFilePager::CharStartAt(std::int64_t boundary) {
  if (boundary >= size_ || boundary < 3)
    return boundary;
  std::string_view b = Bytes(boundary - 3, boundary + 1);
  if (b.size() < 4 || !IsContinuation(static_cast<unsigned char>(b[3])))
    return boundary;
  for (int back = 1; back <= 3; ++back) {
    unsigned char c = static_cast<unsigned char>(b[3 - back]);
    if (IsContinuation(c))
      continue;
    return SequenceLength(c) > back ? boundary - back : boundary;
  }
  return boundary;
}

bool TFilePager::ChunkWithoutLineEnd(std::int64_t boundary) {
  return Bytes(boundary - kChunk, boundary).find('\n') == std::string_view::npos;
}

std::int64_t TFilePager::NextRowStart(std::int64_t pos) {
  if (pos >= size_)
    return size_;
  if (kind_ == Kind::Hex)
    return std::min(pos + kHexRowBytes, size_);
  std::int64_t boundary = (pos / kChunk + 1) * kChunk;
  // A row that starts just before a boundary, at the first byte of a
  // character across it, breaks at the next one at the soonest.
  if (CharStartAt(boundary) == pos)
    boundary += kChunk;
  for (std::int64_t scan = pos;; scan = boundary, boundary += kChunk) {
    std::string_view b = Bytes(scan, std::min(boundary, size_));
    size_t lineEnd = b.find('\n');
    if (lineEnd != std::string_view::npos)
      return scan + static_cast<std::int64_t>(lineEnd) + 1;
    if (boundary >= size_)
      return size_;
    if (ChunkWithoutLineEnd(boundary))
      return CharStartAt(boundary);
  }
}

std::int64_t TFilePager::PrevRowStart(std::int64_t pos) {
  pos = std::min(pos, size_);
  if (pos <= 0)
    return 0;
  if (kind_ == Kind::Hex)
    return (pos - 1) / kHexRowBytes * kHexRowBytes;
  // No row is longer than two chunks and a character: a row start lies
  // within that reach, after the last line end before `pos`, or at a
  // boundary whose chunk holds none. From there, walk forward.
  std::int64_t from = std::max<std::int64_t>(0, pos - 1 - (2 * kChunk + 8));
  std::string_view b = Bytes(from, pos - 1);
  size_t lineEnd = b.rfind('\n');
  std::int64_t row;
  if (lineEnd != std::string_view::npos)
    row = from + static_cast<std::int64_t>(lineEnd) + 1;
  else if (from == 0)
    row = 0;
  else
    row = CharStartAt(((from + kChunk - 1) / kChunk + 1) * kChunk);
  for (std::int64_t next = NextRowStart(row); next < pos; next = NextRowStart(row))
    row = next;
  return row;
}

std::int64_t TFilePager::LastTop(int pageRows) {
  pageRows = std::max(pageRows, 1);
  if (pageRows != lastTopRows_) {
    std::int64_t top = size_;
    for (int i = 0; i < pageRows && top > 0; ++i)
      top = PrevRowStart(top);
    lastTopRows_ = pageRows;
    lastTop_ = top;
  }
  return lastTop_;
}

void TFilePager::Scroll(int rows, int pageRows) {
  std::int64_t limit = LastTop(pageRows);
  for (; rows > 0 && top_ < limit; --rows)
    top_ = NextRowStart(top_);
  for (; rows < 0 && top_ > 0; ++rows)
    top_ = PrevRowStart(top_);
  top_ = std::min(top_, limit);
}

void TFilePager::SeekNear(std::int64_t offset, int pageRows) {
  offset = std::clamp<std::int64_t>(offset, 0, LastTop(pageRows));
  top_ = offset == 0 ? 0 : PrevRowStart(offset + 1);
}

std::vector<std::string> TFilePager::Rows(int count) {
  std::vector<std::string> rows;
  std::int64_t start = top_;
  for (int i = 0; i < count && start < size_; ++i) {
    std::int64_t end = NextRowStart(start);
    rows.push_back(RowText(start, end));
    start = end;
  }
  return rows;
}

int TFilePager::WidestRowOfASmallFile() {
  if (size_ > kMeasuredWhole)
    return 0;
  int widest = 0;
  for (std::int64_t start = 0, end; start < size_; start = end) {
    end = NextRowStart(start);
    widest = std::max(widest, tv::TextWidth(RowText(start, end)));
  }
  return widest;
}

std::string TFilePager::RowText(std::int64_t start, std::int64_t end) {
  return kind_ == Kind::Hex ? HexRow(start, end) : TextRow(start, end);
}

std::string TFilePager::TextRow(std::int64_t start, std::int64_t end) {
  std::string_view b = Bytes(start, end);
  if (!b.empty() && b.back() == '\n') {
    b.remove_suffix(1);
    if (!b.empty() && b.back() == '\r')
      b.remove_suffix(1);
  }
  std::string text;
  text.reserve(b.size());
  // A tab goes to the next stop of the cells the row is drawn in, so the
  // text since the last tab is measured as the screen draws it (a joined
  // emoji sequence in two cells, a lone zero-width character over a blank).
  // The blank before that text stays in the measure, for a combining mark
  // that joins it.
  int column = 0;
  size_t measured = 0;
  for (size_t pos = 0; pos < b.size();) {
    char32_t ch = tv::DecodeUtf8(b, pos);
    if (ch == '\t') {
      size_t from = measured > 0 ? measured - 1 : 0;
      column += tv::TextWidth(std::string_view(text).substr(from)) - (measured > 0 ? 1 : 0);
      int blanks = kTabWidth - column % kTabWidth;
      text.append(static_cast<size_t>(blanks), ' ');
      column += blanks;
      measured = text.size();
      continue;
    }
    // Control characters show as their substitutes; every other character
    // goes as it is, for the screen to place in its cells.
    bool control = ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0);
    tv::AppendUtf8(text, control ? tv::VisibleChar(ch) : ch);
  }
  return text;
}

std::string TFilePager::HexRow(std::int64_t start, std::int64_t end) {
  std::string_view b = Bytes(start, end);
  char offset[24];
  std::snprintf(offset, sizeof offset, "%0*llX", offsetDigits_,
                static_cast<unsigned long long>(start));
  std::string text = offset;
  text += "  ";
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (size_t i = 0; i < static_cast<size_t>(kHexRowBytes); ++i) {
    if (i == kHexRowBytes / 2)
      text += ' ';
    if (i < b.size()) {
      auto c = static_cast<unsigned char>(b[i]);
      text += kDigits[c >> 4];
      text += kDigits[c & 15];
      text += ' ';
    } else {
      text += "   ";
    }
  }
  text += ' ';
  for (char c : b)
    text += c >= 0x20 && c < 0x7F ? c : '.';
  return text;
}
