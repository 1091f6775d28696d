#include "finder/mask_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "dos/atomic_file.h"
#include "finder/find_dialog.h"
#include "tv/core/history_list.h"
#include "tv/core/text.h"

namespace {

// The most of the file that is read: 100 masks of 44 characters of up to
// four bytes each, with room to spare.
constexpr size_t kMaxFileBytes = 64 * 1024;

std::string gPath;

// Whether a line can be a mask the mask line would hold.
bool IsMask(std::string_view line) {
  if (line.empty() || line.size() > 4 * TFindDialog::kMaskMax)
    return false;
  for (unsigned char c : line)
    if (c < 0x20 || c == 0x7F)
      return false;
  return tv::TextWidth(line) <= 2 * TFindDialog::kMaskMax;
}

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

}  // namespace

std::string DefaultMaskHistoryPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/')
    return std::string(state) + "/quarvel/masks";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/')
    return std::string(home) + "/.local/state/quarvel/masks";
  return {};
}

void UseMaskHistoryFile(const std::string& path) {
  gPath = path;
  if (path.empty())
    return;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  std::string text(kMaxFileBytes, '\0');
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  text.resize(got);
  std::vector<std::string> masks;
  // Only whole lines: one cut off at the end was torn or is cut here.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    std::string_view line(text.data() + start, end - start);
    if (IsMask(line))
      masks.emplace_back(line);
  }
  tv::HistorySet(kMaskHistoryId, masks);
}

bool SaveMaskHistory() {
  if (gPath.empty())
    return false;
  std::string text;
  for (const std::string& mask : tv::HistoryItems(kMaskHistoryId))
    if (IsMask(mask))
      text += mask + '\n';
  size_t slash = gPath.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(gPath.substr(0, slash)))
    return false;
  dos::TAtomicFile file;
  std::string error;
  return file.Open(gPath, error) && file.Write(text, error) && file.Commit(error);
}
