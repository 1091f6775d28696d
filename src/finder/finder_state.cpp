#include "finder/finder_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "dos/atomic_file.h"
#include "finder/mask_history.h"

namespace {

// Far more than the one line the file holds.
constexpr size_t kMaxFileBytes = 256;

std::string gPath;
bool gZoomed = false;

// Makes `dir` and the directories above it that are missing.
bool MakeDirs(const std::string& dir) {
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    std::string part = dir.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
    if (slash == std::string::npos)
      return true;
  }
}

// The file's first bytes when it is a regular file; "" otherwise.
std::string ReadSmallFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return {};
  struct stat st {};
  std::string text;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    text.resize(kMaxFileBytes);
    size_t got = 0;
    while (got < text.size()) {
      ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
  }
  close(fd);
  return text;
}

}  // namespace

std::string DefaultFinderStatePath() {
  std::string history = DefaultMaskHistoryPath();
  size_t slash = history.rfind('/');
  if (slash == std::string::npos)
    return {};
  return history.substr(0, slash + 1) + "finder";
}

void UseFinderStateFile(const std::string& path) {
  gPath = path;
  if (path.empty())
    return;
  std::string text = ReadSmallFile(path);
  // Only a whole first line counts.
  size_t end = text.find('\n');
  gZoomed = end != std::string::npos && std::string_view(text).substr(0, end) == "zoomed";
}

bool FinderZoomed() {
  return gZoomed;
}

bool SetFinderZoomed(bool zoomed) {
  if (zoomed == gZoomed)
    return true;
  gZoomed = zoomed;
  if (gPath.empty())
    return false;
  size_t slash = gPath.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(gPath.substr(0, slash)))
    return false;
  dos::TAtomicFile file;
  std::string error;
  return file.Open(gPath, error) && file.Write(zoomed ? "zoomed\n" : "normal\n", error) &&
         file.Commit(error);
}
