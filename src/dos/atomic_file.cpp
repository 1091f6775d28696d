#include "dos/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "dos/write_all.h"

namespace dos {

namespace {

std::atomic<unsigned> gTempCount{0};

// Whether the link `path` (whose own status is `link`) may be followed: not
// another user's link in a sticky directory that anyone may write to, unless
// the directory is that user's.
bool MayFollow(const std::string& path, const struct stat& link) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0)
    return false;
  bool shared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == st.st_uid;
}

// The path of what `path` names at the end of its links, whether or not
// anything is there yet; false with `error` when a link cannot be read or
// may not be followed, or the links go round.
bool FollowLinks(std::string path, std::string& target, std::string& error) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = path;
      return true;
    }
    if (!MayFollow(path, st)) {
      error = "it is another user's link in a shared directory";
      return false;
    }
    char text[PATH_MAX];
    ssize_t n = readlink(path.c_str(), text, sizeof text);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof text) {
      error = std::strerror(n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG);
      return false;
    }
    std::string next(text, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (next[0] != '/' && slash != std::string::npos)
      next = path.substr(0, slash + 1) + next;
    path = std::move(next);
  }
  error = std::strerror(ELOOP);
  return false;
}

}  // namespace

TAtomicFile::~TAtomicFile() {
  Discard();
}

void TAtomicFile::Discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
}

bool TAtomicFile::Open(const std::string& path, std::string& error, TReplace replace) {
  Discard();
  std::string target = path;
  struct stat st {};
  bool replacing = false;
  if (replace == TReplace::OwnFileOnly) {
    replacing = lstat(path.c_str(), &st) == 0;
    if (replacing && S_ISLNK(st.st_mode)) {
      error = "it is a link";
      return false;
    }
    if (replacing && S_ISREG(st.st_mode) && st.st_uid != geteuid()) {
      error = "it is another user's file";
      return false;
    }
  } else {
    if (!FollowLinks(path, target, error))
      return false;
    replacing = stat(target.c_str(), &st) == 0;
  }
  // A device, a pipe or a socket is no file to put another in the place of.
  if (replacing && !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "it is not a regular file";
    return false;
  }
  path_ = target;
  // Beside the file, so that the rename stays within its file system.
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = dir + "." + base + "." + std::to_string(getpid()) + "." +
                       std::to_string(gTempCount.fetch_add(1)) + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // A file replaced keeps its permissions: a private one stays private.
      if (replacing)
        fchmod(fd, st.st_mode & 07777);
      fd_ = fd;
      temp_ = temp;
      return true;
    }
    if (errno != EEXIST) {
      error = std::strerror(errno);
      return false;
    }
  }
  error = std::strerror(EEXIST);
  return false;
}

bool TAtomicFile::Write(std::string_view bytes, std::string& error) {
  if (fd_ < 0) {
    error = std::strerror(EBADF);
    return false;
  }
  return WriteAll(fd_, bytes, error);
}

bool TAtomicFile::Commit(std::string& error) {
  if (fd_ < 0) {
    error = std::strerror(EBADF);
    return false;
  }
  // A full disk or a failing device may say so only here.
  int failure = fsync(fd_) != 0 ? errno : 0;
  if (close(fd_) != 0 && failure == 0)
    failure = errno;
  fd_ = -1;
  if (failure != 0) {
    error = std::strerror(failure);
    Discard();
    return false;
  }
  if (rename(temp_.c_str(), path_.c_str()) != 0) {
    error = std::strerror(errno);
    Discard();
    return false;
  }
  temp_.clear();
  return true;
}

}  // namespace dos
