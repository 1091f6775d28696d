/*
 * Opens host directories as close-on-exec descriptors and looks up a child by name: the exact
 * spelling first, then a scan without regard to case, but only after ENOENT. The handle and the
 * found name are handed over at the end, so a failed open leaves the caller's `out` and `actual`
 * as they were.
 */
#include "dos/host_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "dos/case_fold.h"

namespace dos {

namespace {

constexpr int kDirHandle = O_PATH | O_DIRECTORY | O_CLOEXEC;

}  // namespace

std::optional<FileId> IdOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0)
    return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

Status OpenDirPath(const std::string& path, UniqueFd& out) {
  UniqueFd fd(open(path.c_str(), kDirHandle));
  if (!fd.Valid())
    return Status::FromErrno(errno);
  out = std::move(fd);
  return {};
}

namespace {

// A handle that can also list the directory when its mode allows, else one
// that can only be entered.
int OpenDirHandle(int dirFd, const char* name, bool* readable) {
  if (readable != nullptr) {
    int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    *readable = fd >= 0;
    // Only a refused read permission falls through to the O_PATH open. Other errors return at once
    // with errno intact, since OpenChildDir needs to see ENOENT to start its scan.
    if (fd >= 0 || errno != EACCES)
      return fd;
  }
  return openat(dirFd, name, kDirHandle);
}

}  // namespace

Status OpenChildDir(int dirFd,
                    std::string_view name,
                    UniqueFd& out,
                    std::string& actual,
                    bool* readable) {
  // A name is one component: a slash would reach past this directory.
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return Status::Failure(DosError::PathNotFound, ENOENT);
  std::string exact(name);
  UniqueFd fd(OpenDirHandle(dirFd, exact.c_str(), readable));
  if (!fd.Valid()) {
    // Saved before the scan, whose own calls may overwrite errno; when nothing matches, the caller
    // gets the error of the exact name.
    int error = errno;
    std::optional<std::string> folded;
    if (error == ENOENT)
      folded = FindNameIgnoringCase(dirFd, name);
    if (!folded)
      return Status::FromErrno(error);
    fd = UniqueFd(OpenDirHandle(dirFd, folded->c_str(), readable));
    if (!fd.Valid())
      return Status::FromErrno(errno);
    exact = std::move(*folded);
  }
  out = std::move(fd);
  actual = std::move(exact);
  return {};
}

std::optional<std::string> FindNameIgnoringCase(int dirFd, std::string_view name) {
  // `dirFd` may be an O_PATH handle, which cannot be read, so the directory is opened afresh
  // through ".".
  int readable = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0)
    return std::nullopt;
  DIR* dir = fdopendir(readable);
  if (dir == nullptr) {
    // fdopendir takes over the descriptor only on success, where closedir closes it; here it is
    // still ours.
    close(readable);
    return std::nullopt;
  }
  std::optional<std::string> best;
  while (dirent* entry = readdir(dir)) {
    std::string_view each = entry->d_name;
    // readdir gives no useful order, so the whole directory is read for the least match: for
    // "readme", "README" beats "Readme" because 'E' sorts before 'e'.
    if (EqualFoldingCase(each, name) && (!best || each < *best))
      best = std::string(each);
  }
  closedir(dir);
  return best;
}

}  // namespace dos
