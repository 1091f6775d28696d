#include "search/query/option_pieces.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>

#include "dos/wildcard.h"

bool TLeaveOutPiece::LeftOut(std::string_view name) const {
  return name != "." && name != ".." && dos::MatchesWildcard(masks_, name);
}

bool TLeaveOutPiece::ByName(TWalkEntry& entry) const {
  if (!LeftOut(entry.Name()))
    return true;
  // Only a directory is left out: a file of that name stays.
  unsigned char type = entry.Type();
  if (type == DT_UNKNOWN) {
    const struct stat* st = entry.Stat();
    return st != nullptr && !S_ISDIR(st->st_mode);
  }
  return type != DT_DIR;
}

bool TLeaveOutPiece::Enters(TWalkEntry& entry) const {
  return !LeftOut(entry.Name());
}

bool TOneDevicePiece::Enters(TWalkEntry& entry) const {
  // The stat of a mount point is that of the root mounted there. One that
  // fails is the walk's to tell, when it cannot open the directory either.
  const struct stat* st = entry.Stat();
  return st == nullptr || st->st_dev == dev_;
}

bool TKindPiece::ByName(TWalkEntry& entry) const {
  if (kind_ == TEntryKind::Both)
    return true;
  unsigned char type = entry.Type();
  if (type == DT_UNKNOWN) {
    const struct stat* st = entry.Stat();
    if (st == nullptr)
      return false;
    type = S_ISDIR(st->st_mode) ? DT_DIR : DT_REG;
  }
  return (type == DT_DIR) == (kind_ == TEntryKind::Dirs);
}

bool TSizePiece::ByStat(TWalkEntry&, const struct stat& st) const {
  return options_.SizeTakes(st);
}

bool TDatePiece::ByStat(TWalkEntry&, const struct stat& st) const {
  return bounds_.Takes(st.st_mtime);
}

TTextPiece::TTextPiece(std::shared_ptr<const TTextMatcher> matcher)
    : matcher_(std::move(matcher)), buffers_(64) {}

TTextPiece::~TTextPiece() = default;

bool TTextPiece::ByName(TWalkEntry& entry) const {
  // Only a file holds text; a type the listing gives rules the others out
  // before their stat.
  unsigned char type = entry.Type();
  return type == DT_REG || type == DT_UNKNOWN;
}

TScanBuffer* TTextPiece::Buffer(int thread) const {
  // A walk asked for more threads than usual reads on those beyond with a
  // buffer of the moment.
  if (thread < 0 || static_cast<size_t>(thread) >= buffers_.size())
    return nullptr;
  auto& slot = buffers_[static_cast<size_t>(thread)];
  if (!slot)
    slot = std::make_unique<TScanBuffer>();
  return slot.get();
}

bool TTextPiece::ByStat(TWalkEntry& entry, const struct stat& st) const {
  if (!S_ISREG(st.st_mode) || stop_.load(std::memory_order_relaxed))
    return false;
  // The walk may have opened the file to stat it; else it is opened here.
  int fd = entry.File();
  int opened = -1;
  if (fd < 0) {
    int error = 0;
    opened = fd = OpenRegularFile(entry.DirFd(), entry.Name().data(), error, &st);
    if (fd < 0) {
      if (error != 0)
        unread_.Note(entry.Dir(), entry.Name(), error);
      return false;
    }
  }
  std::unique_ptr<TScanBuffer> own;
  TScanBuffer* buffer = Buffer(entry.Thread());
  if (buffer == nullptr) {
    own = std::make_unique<TScanBuffer>();
    buffer = own.get();
  }
  TTextMatcher::Result r = matcher_->Scan(fd, 0, *buffer, true, &stop_, &bytes_);
  if (opened >= 0)
    close(opened);
  if (r.verdict == TTextMatcher::Verdict::Failed)
    unread_.Note(entry.Dir(), entry.Name(), r.Error);
  else if (r.verdict == TTextMatcher::Verdict::LineTooLong)
    // A line longer than a search may hold: too large to search.
    unread_.Note(entry.Dir(), entry.Name(), EFBIG);
  return r.verdict == TTextMatcher::Verdict::Match;
}
