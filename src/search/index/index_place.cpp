/*
 * Names, lists and picks the index files of one folder. A file's name comes from a hash of its
 * root, but lookups do not go by it: IndexFiles reads the root from each header, and FindIndexFor
 * compares those roots with the wanted directory and opens the nearest through TIndexStore.
 * Nothing is remembered between calls, so each lookup scans the folder again. RemoveLeftovers
 * works apart from these, on writers' temporary files alone.
 */
#include "search/index/index_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/unique_fd.h"
#include "search/index/index_format.h"

namespace {

constexpr const char* kPrefix = "index-";
constexpr const char* kSuffix = ".qvi";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The root a file names in its header, read without mapping it; "" when
// it is no index.
std::string RootOf(const std::string& file) {
  dos::UniqueFd fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
  TIndexHeader header{};
  // The root's length is capped before it sizes the string below, so a damaged header cannot ask
  // for a huge one.
  if (!fd.Valid() || pread(fd.Get(), &header, sizeof header, 0) != sizeof header ||
      std::memcmp(header.Magic, kIndexMagic, sizeof kIndexMagic) != 0 || header.RootSize > 4096)
    return {};
  std::string root(header.RootSize, '\0');
  if (pread(fd.Get(), root.data(), root.size(), sizeof header) != static_cast<ssize_t>(root.size()))
    return {};
  return root;
}

// The byte after the root must be a slash: with root "/home", "/home/a" gives "a" and "/homes" is
// refused. The root "/" is handled apart because it already ends in that slash.
bool Holds(const std::string& root, const std::string& dir, std::string& rel) {
  if (root == "/") {
    rel = dir.size() > 1 ? dir.substr(1) : std::string();
    return true;
  }
  if (dir == root) {
    rel.clear();
    return true;
  }
  if (dir.size() > root.size() && dir.compare(0, root.size(), root) == 0 &&
      dir[root.size()] == '/') {
    rel = dir.substr(root.size() + 1);
    return true;
  }
  return false;
}

}  // namespace

std::string IndexFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // An empty or relative value is passed over, and HOME is tried instead.
  if (cache != nullptr && cache[0] == '/')
    return std::string(cache) + "/quarvel";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/')
    return {};
  return std::string(home) + "/.cache/quarvel";
}

std::string IndexFileFor(const std::string& folder, const std::string& root) {
  std::uint64_t hash = IndexChecksum(root.data(), root.size(), 0x51);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return folder + "/" + kPrefix + hex + kSuffix;
}

std::vector<TIndexFile> IndexFiles(const std::string& folder) {
  std::vector<TIndexFile> files;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr)
    return files;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Testing both ends leaves out "index-HASH.qvi.fresh" and the writers' files, which begin with
    // a dot.
    if (name.rfind(kPrefix, 0) != 0 || !EndsWith(name, kSuffix))
      continue;
    std::string file = folder + "/" + name;
    std::string root = RootOf(file);
    // Kept even when the root is empty, so that FindIndexFor can report the file.
    files.push_back({root, file});
  }
  closedir(dir);
  return files;
}

std::shared_ptr<const TIndexStore> FindIndexFor(const std::string& folder,
                                                const std::string& dir,
                                                std::string& rel,
                                                std::string& problem) {
  problem.clear();
  if (folder.empty())
    return nullptr;
  // The nearest root above first: it has the fewest directories to skip.
  std::vector<TIndexFile> files = IndexFiles(folder);
  const TIndexFile* best = nullptr;
  std::string bestRel;
  for (const TIndexFile& file : files) {
    std::string here;
    if (file.Root.empty()) {
      // No header to read the root from: unreadable, damaged or newer.
      TIndexStore::TOpened opened;
      std::string why;
      // Opened only to learn the reason. The first one stays in `problem` even when another index
      // is found and returned.
      if (TIndexStore::Open(file.File, opened, why) == nullptr && problem.empty())
        problem = "index " + file.File + ": " + why;
      continue;
    }
    // All roots that hold `dir` lie on one path, so the longest is the nearest: for "/home/a/b",
    // "/home/a" beats "/home".
    if (Holds(file.Root, dir, here) && (best == nullptr || file.Root.size() > best->Root.size())) {
      best = &file;
      bestRel = here;
    }
  }
  if (best == nullptr)
    return nullptr;
  TIndexStore::TOpened opened;
  std::string why;
  std::shared_ptr<const TIndexStore> store = TIndexStore::Open(best->File, opened, why);
  if (store == nullptr) {
    problem = "index of " + best->Root + ": " + why;
    return nullptr;
  }
  rel = bestRel;
  return store;
}

void RemoveLeftovers(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr)
    return;
  while (dirent* entry = readdir(dir)) {
    // ".index-HASH.qvi.PID.N.new": a writer's, gone when its process is.
    std::string name = entry->d_name;
    if (name.rfind(std::string(".") + kPrefix, 0) != 0 || !EndsWith(name, ".new"))
      continue;
    // The search starts just before ".new". In ".index-ab.qvi.412.3.new" it finds the dot before
    // 3, then the one before 412, and strtol stops at the next dot.
    size_t end = name.rfind('.', name.size() - 5);
    size_t begin = end == std::string::npos ? end : name.rfind('.', end - 1);
    if (begin == std::string::npos)
      continue;
    long pid = std::strtol(name.c_str() + begin + 1, nullptr, 10);
    // Signal 0 only asks whether the process exists. Any error but ESRCH, such as EPERM for
    // another user's process, leaves the file; a pid of 0 would mean our own process group.
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      unlinkat(dirfd(dir), name.c_str(), 0);
  }
  closedir(dir);
}
