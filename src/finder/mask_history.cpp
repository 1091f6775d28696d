#include "finder/mask_history.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "dos/state_file.h"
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

// What stands at the history's place, and the masks it holds.
struct TMaskFile {
  dos::TStateFile::TState State = dos::TStateFile::TState::Missing;
  std::vector<std::string> Masks;
};

TMaskFile ReadMaskFile(const std::string& path) {
  TMaskFile file;
  dos::TStateFile read = dos::ReadStateFile(path, kMaxFileBytes);
  file.State = read.State;
  const std::string& text = read.Text;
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
  gWritable = file.State != dos::TStateFile::TState::Other;
  gLoaded = file.Masks;
  tv::HistorySet(kMaskHistoryId, gLoaded);
}

bool SaveMaskHistory() {
  if (gPath.empty() || !gWritable)
    return false;
  // Another program may have written the file since: its masks stay, after
  // the ones this run searched since.
  TMaskFile now = ReadMaskFile(gPath);
  if (now.State == dos::TStateFile::TState::Other)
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
  if (!dos::WriteStateFile(gPath, text))
    return false;
  gLoaded = tv::HistoryItems(kMaskHistoryId);
  return true;
}
