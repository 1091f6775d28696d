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

bool TAtomicFile::Open(const std::string& path, std::string& error) {
  Discard();
  // Through a link, the file it names is replaced and the link stays.
  std::string target = path;
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (realpath(path.c_str(), real))
      target = real;
  }
  // A device, a pipe or a socket is no file to put another in the place of.
  bool replacing = stat(target.c_str(), &st) == 0;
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
