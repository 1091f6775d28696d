#include "dos/drives.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>

#include "dos/path.h"

namespace dos {

namespace {

struct Table {
  std::map<char, Drive> drives;
  char current = 'C';
};

std::string WorkingDir() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// The canonical form of a root: absolute, no links, an existing directory.
Status CanonicalRoot(const std::string& root, std::string& out) {
  if (root.empty() || root[0] != '/')
    return Status::Failure(DosError::PathNotFound, ENOENT);
  char* resolved = realpath(root.c_str(), nullptr);
  if (resolved == nullptr)
    return Status::FromErrno(errno);
  out = resolved;
  std::free(resolved);
  UniqueFd fd;
  return OpenDirPath(out, fd);
}

// The host names below `root` that lead to `path`, when `path` lies in it.
std::optional<std::vector<std::string>> NamesBelow(const std::string& root,
                                                   const std::string& path) {
  if (path.empty())
    return std::nullopt;
  size_t start;
  if (root == "/")
    start = 1;
  else if (path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/'))
    start = root.size() + 1;
  else
    return std::nullopt;
  std::vector<std::string> names;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    if (end > start)
      names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// Fills the drive's identities by walking from its root; false when some
// level cannot be reached.
bool Follow(Drive& drive, const std::vector<std::string>& names) {
  UniqueFd fd;
  if (!OpenDirPath(drive.Root, fd).Ok())
    return false;
  std::vector<FileId> ids;
  ids.push_back(IdOf(fd.Get()).value_or(FileId{}));
  for (const std::string& name : names) {
    UniqueFd child(openat(fd.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!child.Valid())
      return false;
    ids.push_back(IdOf(child.Get()).value_or(FileId{}));
    fd = std::move(child);
  }
  drive.Dirs = names;
  drive.Ids = std::move(ids);
  return true;
}

Status Build(const std::vector<DriveMount>& mounts, bool skipMissing, Table& out) {
  Table table;
  std::string cwd = WorkingDir();
  size_t closest = 0;
  bool inside = false;
  for (const DriveMount& mount : mounts) {
    Drive drive;
    drive.Letter = AsciiUpper(mount.Letter);
    if (drive.Letter < 'A' || drive.Letter > 'Z')
      return Status::Failure(DosError::InvalidDrive);
    if (Status status = CanonicalRoot(mount.Root, drive.Root); !status.Ok()) {
      if (skipMissing)
        continue;
      return status;
    }
    auto names = NamesBelow(drive.Root, cwd);
    if (!names || !Follow(drive, *names)) {
      names.reset();
      Follow(drive, {});
    }
    if (names && (!inside || drive.Root.size() > closest)) {
      inside = true;
      closest = drive.Root.size();
      table.current = drive.Letter;
    }
    table.drives[drive.Letter] = std::move(drive);
  }
  if (table.drives.empty())
    return Status::Failure(DosError::InvalidDrive);
  if (!inside) {
    table.current = table.drives.begin()->first;
    if (chdir(table.drives.begin()->second.Root.c_str()) != 0)
      return Status::FromErrno(errno);
  }
  out = std::move(table);
  return {};
}

std::vector<DriveMount> DefaultMounts() {
  return {{'C', "/"}};
}

Table& TheTable() {
  static Table table = [] {
    Table built;
    std::vector<DriveMount> mounts = DefaultMounts();
    if (const char* text = std::getenv("QUARVEL_DRIVES"))
      mounts = ParseDriveTable(text).value_or(DefaultMounts());
    if (!Build(mounts, true, built).Ok())
      Build(DefaultMounts(), true, built);
    return built;
  }();
  return table;
}

}  // namespace

std::optional<std::vector<DriveMount>> ParseDriveTable(std::string_view text) {
  std::vector<DriveMount> mounts;
  while (!text.empty()) {
    size_t end = text.find(';');
    std::string_view item = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (item.empty())
      continue;
    char letter = AsciiUpper(item[0]);
    if (item.size() < 3 || letter < 'A' || letter > 'Z' || item[1] != '=')
      return std::nullopt;
    mounts.push_back({letter, std::string(item.substr(2))});
  }
  if (mounts.empty())
    return std::nullopt;
  return mounts;
}

Status MountDrives(const std::vector<DriveMount>& mounts) {
  Table built;
  Status status = Build(mounts.empty() ? DefaultMounts() : mounts, false, built);
  if (status.Ok())
    TheTable() = std::move(built);
  return status;
}

std::vector<char> DriveLetters() {
  std::vector<char> letters;
  for (const auto& [letter, drive] : TheTable().drives)
    letters.push_back(letter);
  return letters;
}

bool IsDrive(char letter) {
  return FindDrive(letter) != nullptr;
}

char CurrentDrive() {
  return TheTable().current;
}

Drive* FindDrive(char letter) {
  Table& table = TheTable();
  auto it = table.drives.find(letter == 0 ? table.current : AsciiUpper(letter));
  return it == table.drives.end() ? nullptr : &it->second;
}

void SetCurrentDriveLetter(char letter) {
  if (FindDrive(letter) != nullptr)
    TheTable().current = AsciiUpper(letter);
}

}  // namespace dos
