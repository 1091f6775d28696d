#include "search/query/option_pieces.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "dos/unique_fd.h"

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

// A thread's reader: its buffer, and the piece's shared counts and stop.
class TTextPiece::TReader : public TQueryPiece::TOnThread {
 public:
  TReader(std::shared_ptr<const TTextMatcher> matcher, std::shared_ptr<TShared> shared)
      : matcher_(std::move(matcher)), shared_(std::move(shared)) {}

  bool ByStat(TWalkEntry& entry, const struct stat& st) override {
    if (!S_ISREG(st.st_mode) || shared_->Stop.load(std::memory_order_relaxed))
      return false;
    // The walk may have opened the file to stat it; else it is opened here.
    int fd = entry.File();
    dos::UniqueFd opened;
    if (fd < 0) {
      int error = 0;
      opened = OpenRegularFile(entry.DirFd(), entry.Name().data(), error, &st);
      if (!opened.Valid()) {
        if (error != 0)
          shared_->Unread.Note(entry.Dir(), entry.Name(), error);
        return false;
      }
      fd = opened.Get();
    }
    // Made for the first file read: a walk that reads none takes no room.
    if (!buffer_)
      buffer_ = std::make_unique<TScanBuffer>();
    // Whether the file holds the text, not where: an expression then runs
    // once.
    TTextMatcher::Result r = matcher_->Scan(fd, 0, *buffer_, true, &shared_->Stop, &shared_->Bytes,
                                            TTextMatcher::Want::Verdict);
    if (r.verdict == TTextMatcher::Verdict::Failed)
      shared_->Unread.Note(entry.Dir(), entry.Name(), r.Error);
    else if (r.verdict == TTextMatcher::Verdict::LineTooLong)
      // A line longer than a search may hold: too large to search.
      shared_->Unread.Note(entry.Dir(), entry.Name(), EFBIG);
    return r.verdict == TTextMatcher::Verdict::Match;
  }

 private:
  std::shared_ptr<const TTextMatcher> matcher_;
  std::shared_ptr<TShared> shared_;
  std::unique_ptr<TScanBuffer> buffer_;
};

TTextPiece::TTextPiece(std::shared_ptr<const TTextMatcher> matcher)
    : matcher_(std::move(matcher)), shared_(std::make_shared<TShared>()) {}

TTextPiece::~TTextPiece() = default;

std::unique_ptr<TQueryPiece::TOnThread> TTextPiece::ForThread() const {
  return std::make_unique<TReader>(matcher_, shared_);
}

bool TTextPiece::ByName(TWalkEntry& entry) const {
  // Only a file holds text; a type the listing gives rules the others out
  // before their stat.
  unsigned char type = entry.Type();
  return type == DT_REG || type == DT_UNKNOWN;
}
