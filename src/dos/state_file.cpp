/*
 * Loads a small file into memory with a verdict on whether it may be replaced, and saves one by
 * way of TAtomicFile. The two calls share no state: the writer has TAtomicFile judge the target
 * afresh, whatever an earlier read reported.
 */
#include "dos/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/atomic_file.h"
#include "dos/unique_fd.h"

namespace dos {

namespace {

// Makes `dir` and the directories above it that are missing.
bool MakeDirs(const std::string& dir) {
  // Starts past a leading slash: "/a/b" makes "/a", then "/a/b", where npos takes the whole
  // string.
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    std::string part = dir.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
    if (slash == std::string::npos)
      return true;
  }
}

}  // namespace

TStateFile ReadStateFile(const std::string& path, size_t maxBytes) {
  TStateFile file;
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) {
    // A dangling link fails with ELOOP under O_NOFOLLOW, so it counts as Other, not Missing.
    if (errno != ENOENT)
      file.State = TStateFile::TState::Other;
    return file;
  }
  struct stat st {};
  // Asks the open descriptor, so the file checked is the one read.
  if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    file.State = TStateFile::TState::Other;
    return file;
  }
  // One byte past the most that is read tells a file too large.
  std::string& text = file.Text;
  text.assign(maxBytes + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = read(fd.Get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      file.State = TStateFile::TState::Other;
      text.clear();
      return file;
    }
    if (n == 0)
      break;
    got += static_cast<size_t>(n);
  }
  // With maxBytes 4, a longer file stops at got 5: Other, keeping 4 bytes.
  file.State = got > maxBytes ? TStateFile::TState::Other : TStateFile::TState::Ours;
  text.resize(got > maxBytes ? maxBytes : got);
  return file;
}

bool WriteStateFile(const std::string& path, std::string_view text) {
  size_t slash = path.rfind('/');
  // A bare name or "/name" has no directory to make.
  if (slash != std::string::npos && slash > 0 && !MakeDirs(path.substr(0, slash)))
    return false;
  TAtomicFile file;
  std::string error;
  return file.Open(path, error, TAtomicFile::TReplace::OwnFileOnly) && file.Write(text, error) &&
         file.Commit(error);
}

}  // namespace dos
