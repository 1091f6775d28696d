#include "finder/mask_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "dos/atomic_file.h"
#include "dos/unique_fd.h"
#include "finder/find_dialog.h"
#include "tv/core/history_list.h"
#include "tv/core/text.h"

namespace {

// The most of the file that is read: 100 masks of 44 characters of up to
// four bytes each, with room to spare.
constexpr size_t kMaxFileBytes = 64 * 1024;

// The file the history is kept in ("" for none); whether it may be written
// (nothing there at the start, or our own file, read whole); and the masks
// it held when last read or written, to tell what this run searched since.
// The main thread's only.
std::string gPath;
bool gWritable = false;
std::vector<std::string> gLoaded;

// Whether a line can be a mask the mask line would hold.
bool IsMask(std::string_view line) {
  if (line.empty() || line.size() > 4 * TFindDialog::kMaskMax)
    return false;
  for (unsigned char c : line)
    if (c < 0x20 || c == 0x7F)
      return false;
  return tv::TextWidth(line) <= 2 * TFindDialog::kMaskMax;
}

// What stands at the history's place.
struct TMaskFile {
  enum class TState {
    Missing,  // nothing there: a file may be made
    Ours,     // our own regular file, read whole
    Other,    // a link, a pipe, a device, another user's file, one larger
              // than a history or one that cannot be read: never replaced
  };
  TState State = TState::Missing;
  std::vector<std::string> Masks;
};

// Reads the file without following a link and without waiting: a pipe or a
// terminal is opened and let go at once, never read.
TMaskFile ReadMaskFile(const std::string& path) {
  TMaskFile file;
  dos::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) {
    if (errno != ENOENT)
      file.State = TMaskFile::TState::Other;
    return file;
  }
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    file.State = TMaskFile::TState::Other;
    return file;
  }
  // One byte past the most that is read tells a file too large.
  std::string text(kMaxFileBytes + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = read(fd.Get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      file.State = TMaskFile::TState::Other;
      return file;
    }
    if (n == 0)
      break;
    got += static_cast<size_t>(n);
  }
  // A file larger than a history still offers its first masks for the run.
  file.State = got > kMaxFileBytes ? TMaskFile::TState::Other : TMaskFile::TState::Ours;
  text.resize(std::min(got, kMaxFileBytes));
  // Only whole lines: one cut off at the end was torn or is cut here.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos &&
                              file.Masks.size() < static_cast<size_t>(tv::kHistoryMax);
       start = end + 1) {
    std::string_view line(text.data() + start, end - start);
    if (IsMask(line) && std::find(file.Masks.begin(), file.Masks.end(), line) == file.Masks.end())
      file.Masks.emplace_back(line);
  }
  return file;
}

// How many masks at the front of `items` this run searched since the file
// was last read or written: those before the longest tail of `items` that
// stands in `loaded` in the same order. A mask searched again moves to the
// front, out of that order, so it counts too.
size_t RecentCount(const std::vector<std::string>& items, const std::vector<std::string>& loaded) {
  size_t k = items.size();
  size_t below = loaded.size();
  while (k > 0) {
    auto at = std::find(loaded.begin(), loaded.end(), items[k - 1]);
    auto index = static_cast<size_t>(at - loaded.begin());
    if (at == loaded.end() || index >= below)
      break;
    below = index;
    --k;
  }
  return k;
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
  gWritable = false;
  gLoaded.clear();
  if (path.empty())
    return;
  TMaskFile file = ReadMaskFile(path);
  gWritable = file.State != TMaskFile::TState::Other;
  gLoaded = file.Masks;
  tv::HistorySet(kMaskHistoryId, gLoaded);
}

bool SaveMaskHistory() {
  if (gPath.empty() || !gWritable)
    return false;
  size_t slash = gPath.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(gPath.substr(0, slash)))
    return false;
  // Another program may have written the file since: its masks stay, after
  // the ones this run searched since.
  TMaskFile now = ReadMaskFile(gPath);
  if (now.State == TMaskFile::TState::Other)
    return false;
  const std::vector<std::string>& items = tv::HistoryItems(kMaskHistoryId);
  std::vector<std::string> merged(items.begin(),
                                  items.begin() + static_cast<long>(RecentCount(items, gLoaded)));
  merged.insert(merged.end(), now.Masks.begin(), now.Masks.end());
  tv::HistorySet(kMaskHistoryId, merged);
  std::string text;
  for (const std::string& mask : tv::HistoryItems(kMaskHistoryId))
    if (IsMask(mask))
      text += mask + '\n';
  dos::TAtomicFile file;
  std::string error;
  if (!file.Open(gPath, error, dos::TAtomicFile::TReplace::OwnFileOnly) ||
      !file.Write(text, error) || !file.Commit(error))
    return false;
  gLoaded = tv::HistoryItems(kMaskHistoryId);
  return true;
}
