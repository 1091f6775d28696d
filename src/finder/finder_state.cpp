/*
 * Holds one flag in memory, set from the first line of a small file and written back when it
 * changes. UseFinderStateFile comes first, since it also sets the path that SetFinderZoomed writes
 * to; without a path the flag lasts for this run only.
 */
#include "finder/finder_state.h"

#include <string_view>

#include "dos/state_file.h"
#include "finder/mask_history.h"

namespace {

// Far more than the one line the file holds.
constexpr size_t kMaxFileBytes = 256;

std::string gPath;
bool gZoomed = false;

}  // namespace

std::string DefaultFinderStatePath() {
  std::string history = DefaultMaskHistoryPath();
  size_t slash = history.rfind('/');
  if (slash == std::string::npos)
    return {};
  // The slash stays: "/s/quarvel/masks" gives "/s/quarvel/finder".
  return history.substr(0, slash + 1) + "finder";
}

void UseFinderStateFile(const std::string& path) {
  gPath = path;
  if (path.empty())
    return;
  std::string text = dos::ReadStateFile(path, kMaxFileBytes).Text;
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
  return dos::WriteStateFile(gPath, zoomed ? "zoomed\n" : "normal\n");
}
