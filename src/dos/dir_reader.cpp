#include "dos/dir_reader.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dos {

unsigned char TypeOfMode(mode_t mode) {
  if (S_ISDIR(mode))
    return DT_DIR;
  if (S_ISREG(mode))
    return DT_REG;
  if (S_ISLNK(mode))
    return DT_LNK;
  if (S_ISCHR(mode))
    return DT_CHR;
  if (S_ISBLK(mode))
    return DT_BLK;
  if (S_ISFIFO(mode))
    return DT_FIFO;
  if (S_ISSOCK(mode))
    return DT_SOCK;
  return DT_UNKNOWN;
}

namespace {

// The raw form of a directory entry, as getdents64 fills it; the name
// follows the type byte and runs to its terminating null.
struct RawEntry {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
};

}  // namespace

bool DirReader::Next(DirEntry& entry) {
  if (pos_ >= len_) {
    if (done_)
      return false;
    long got = syscall(SYS_getdents64, fd_, buffer_, sizeof buffer_);
    if (got <= 0) {
      if (got < 0)
        error_ = errno;
      done_ = true;
      return false;
    }
    len_ = static_cast<size_t>(got);
    pos_ = 0;
    ++batches_;
  }
  auto* raw = reinterpret_cast<const RawEntry*>(buffer_ + pos_);
  pos_ += raw->d_reclen;
  const char* name = reinterpret_cast<const char*>(raw) + offsetof(RawEntry, d_type) + 1;
  entry.Name = std::string_view(name, std::strlen(name));
  entry.Type = raw->d_type;
  return true;
}

}  // namespace dos
