#include "dos/current_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dos/drives.h"
#include "dos/path.h"

namespace dos {

namespace {

std::string Format(char letter, const std::vector<std::string>& dirs) {
  std::string text{letter, ':', '\\'};
  for (size_t i = 0; i < dirs.size(); ++i) {
    if (i > 0)
      text += '\\';
    text += dirs[i];
  }
  return text;
}

// Moves the process into `fd` and, only when that worked, records the new
// place of `drive` and makes it the current drive.
Status Enter(Drive& drive, int fd, std::vector<std::string> dirs, std::vector<FileId> ids) {
  if (fchdir(fd) != 0)
    return Status::FromErrno(errno);
  drive.Dirs = std::move(dirs);
  drive.Ids = std::move(ids);
  SetCurrentDriveLetter(drive.Letter);
  return {};
}

// Opens the directory that `names` lead to from the drive's root, one name
// at a time, so no host path longer than one name is ever needed.
Status Resolve(const Drive& drive,
               const std::vector<std::string>& names,
               UniqueFd& fd,
               std::vector<std::string>& actual,
               std::vector<FileId>& ids) {
  if (Status status = OpenDirPath(drive.Root, fd); !status.Ok())
    return status;
  actual.clear();
  ids.assign(1, IdOf(fd.Get()).value_or(FileId{}));
  for (const std::string& name : names) {
    UniqueFd child;
    std::string found;
    if (Status status = OpenChildDir(fd.Get(), name, child, found); !status.Ok())
      return status;
    ids.push_back(IdOf(child.Get()).value_or(FileId{}));
    actual.push_back(std::move(found));
    fd = std::move(child);
  }
  return {};
}

// Handles of the directories a walk stands in, innermost last, so that
// going back up is one fchdir and the current directory can be listed
// without opening it again. Each counts only while it is the directory the
// drive's record names at its level.
struct Held {
  char letter;
  FileId id;
  UniqueFd fd;
  bool readable;
};
constexpr size_t kMaxHeld = 128;

std::vector<Held>& HeldDirs() {
  static std::vector<Held> held;
  return held;
}

bool HeldAt(const Held& held, const Drive& drive, size_t level) {
  return held.letter == drive.Letter && level < drive.Ids.size() && held.id == drive.Ids[level];
}

Status EnterNames(Drive& drive, const std::vector<std::string>& names) {
  HeldDirs().clear();
  UniqueFd fd;
  std::vector<std::string> actual;
  std::vector<FileId> ids;
  if (Status status = Resolve(drive, names, fd, actual, ids); !status.Ok())
    return status;
  return Enter(drive, fd.Get(), std::move(actual), std::move(ids));
}

// A drive other than the current one is entered at its own current
// directory; that it may have gone is found out here.
Status SwitchDrive(Drive& drive) {
  if (drive.Letter == CurrentDrive())
    return {};
  return EnterNames(drive, drive.Dirs);
}

Status Up(Drive& drive) {
  if (drive.Dirs.empty())
    return Status::Failure(DosError::AboveRoot);
  std::vector<Held>& held = HeldDirs();
  size_t level = drive.Dirs.size();
  if (held.size() >= 2 && HeldAt(held.back(), drive, level) &&
      HeldAt(held[held.size() - 2], drive, level - 1) &&
      fchdir(held[held.size() - 2].fd.Get()) == 0) {
    held.pop_back();
    drive.Dirs.pop_back();
    drive.Ids.pop_back();
    SetCurrentDriveLetter(drive.Letter);
    return {};
  }
  held.clear();
  // The host's ".." is the parent we came from unless a link was followed
  // on the way down; then the parent by name is taken instead.
  UniqueFd parent(openat(AT_FDCWD, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::vector<std::string> dirs(drive.Dirs.begin(), drive.Dirs.end() - 1);
  std::vector<FileId> ids(drive.Ids.begin(), drive.Ids.end() - 1);
  if (parent.Valid() && IdOf(parent.Get()) == drive.Ids[drive.Ids.size() - 2])
    return Enter(drive, parent.Get(), std::move(dirs), std::move(ids));
  return EnterNames(drive, dirs);
}

Status Child(Drive& drive, std::string_view name) {
  std::vector<Held>& held = HeldDirs();
  size_t level = drive.Dirs.size();
  if (held.empty() || !HeldAt(held.back(), drive, level)) {
    // The way back starts here.
    held.clear();
    bool readable = false;
    std::string self;
    UniqueFd here;
    if (OpenChildDir(AT_FDCWD, ".", here, self, &readable).Ok() && level < drive.Ids.size())
      held.push_back({drive.Letter, drive.Ids[level], std::move(here), readable});
  }
  UniqueFd fd;
  std::string actual;
  bool readable = false;
  if (Status status = OpenChildDir(AT_FDCWD, name, fd, actual, &readable); !status.Ok())
    return status;
  FileId id = IdOf(fd.Get()).value_or(FileId{});
  std::vector<std::string> dirs = drive.Dirs;
  std::vector<FileId> ids = drive.Ids;
  dirs.push_back(std::move(actual));
  ids.push_back(id);
  if (Status status = Enter(drive, fd.Get(), std::move(dirs), std::move(ids)); !status.Ok())
    return status;
  if (held.size() < kMaxHeld)
    held.push_back({drive.Letter, id, std::move(fd), readable});
  else
    held.clear();
  return {};
}

bool IsSubdirectory(std::string_view name) {
  if (name.find('/') != std::string_view::npos)
    return false;
  struct stat st {};
  return fstatat(AT_FDCWD, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(st.st_mode);
}

}  // namespace

int CurrentDirReadHandle() {
  const std::vector<Held>& held = HeldDirs();
  const Drive* drive = FindDrive(0);
  if (held.empty() || drive == nullptr || !held.back().readable ||
      !HeldAt(held.back(), *drive, drive->Dirs.size()))
    return -1;
  return held.back().fd.Get();
}

DirPlace CurrentPlace() {
  const Drive* drive = FindDrive(0);
  if (drive == nullptr)
    return {};
  std::optional<FileId> id;
  if (!drive->Ids.empty())
    id = drive->Ids.back();
  return {drive->Letter, drive->Dirs, id};
}

bool AtPlace(const DirPlace& place) {
  DirPlace here = CurrentPlace();
  if (here.Letter != place.Letter || here.Dirs != place.Dirs || !place.Id)
    return false;
  UniqueFd self(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  return self.Valid() && IdOf(self.Get()) == place.Id;
}

std::string PlaceText(const DirPlace& place) {
  return Format(place.Letter, place.Dirs);
}

Status EnterPlace(const DirPlace& place) {
  Drive* drive = FindDrive(place.Letter);
  if (drive == nullptr || place.Letter == 0)
    return Status::Failure(DosError::InvalidDrive);
  UniqueFd fd;
  std::vector<std::string> actual;
  std::vector<FileId> ids;
  if (Status status = Resolve(*drive, place.Dirs, fd, actual, ids); !status.Ok())
    return status;
  if (place.Id && (ids.empty() || ids.back() != *place.Id))
    return Status::Failure(DosError::PathNotFound);
  HeldDirs().clear();
  return Enter(*drive, fd.Get(), std::move(actual), std::move(ids));
}

std::string GetDir(char drive) {
  const Drive* found = FindDrive(drive);
  return found != nullptr ? Format(found->Letter, found->Dirs) : "";
}

std::string FExpand(std::string_view path) {
  DosPath parsed = ParseDosPath(path);
  const Drive* drive = FindDrive(parsed.Drive);
  char letter = parsed.Drive != 0 ? parsed.Drive : CurrentDrive();
  std::vector<std::string> dirs;
  if (!parsed.Rooted && drive != nullptr)
    dirs = drive->Dirs;
  for (const std::string& name : parsed.Components) {
    if (name == "..") {
      if (!dirs.empty())
        dirs.pop_back();
    } else if (name != ".") {
      dirs.push_back(name);
    }
  }
  return Format(letter, dirs);
}

Status ChDirChild(std::string_view name) {
  Drive& drive = *FindDrive(0);
  if (name == ".")
    return {};
  if (name == "..")
    return Up(drive);
  return Child(drive, name);
}

namespace {

// The names that a DOS path leads to from its drive's root.
Status NamesOf(std::string_view path, Drive*& drive, std::vector<std::string>& names) {
  DosPath parsed = ParseDosPath(path);
  drive = FindDrive(parsed.Drive);
  if (drive == nullptr)
    return Status::Failure(DosError::InvalidDrive);
  names.clear();
  if (!parsed.Rooted)
    names = drive->Dirs;
  for (const std::string& name : parsed.Components) {
    if (name == "..") {
      if (names.empty())
        return Status::Failure(DosError::AboveRoot);
      names.pop_back();
    } else if (name != ".") {
      names.push_back(name);
    }
  }
  return {};
}

}  // namespace

Status OpenDosDirectory(std::string_view path, UniqueFd& fd, bool& atRoot) {
  Drive* drive = nullptr;
  std::vector<std::string> names;
  if (Status status = NamesOf(path, drive, names); !status.Ok())
    return status;
  UniqueFd handle;
  std::vector<std::string> actual;
  std::vector<FileId> ids;
  if (Status status = Resolve(*drive, names, handle, actual, ids); !status.Ok())
    return status;
  UniqueFd readable(openat(handle.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!readable.Valid())
    return Status::FromErrno(errno);
  fd = std::move(readable);
  atRoot = names.empty();
  return {};
}

Status ChDir(std::string_view path) {
  if (path.empty())
    return {};
  // "1:\" names no drive; only a subdirectory of that very name is entered.
  if (HasBadDrive(path) && !IsSubdirectory(path))
    return Status::Failure(DosError::InvalidDrive);
  // One plain name, or the exact name of a subdirectory that holds a
  // backslash, is entered as a single component.
  bool relative = !HasDrive(path) && path[0] != '\\' && path[0] != '/';
  if (relative && path.find_first_of("\\/") == std::string_view::npos)
    return ChDirChild(path);
  if (relative && IsSubdirectory(path))
    return ChDirChild(path);

  DosPath parsed = ParseDosPath(path);
  Drive* drive = FindDrive(parsed.Drive);
  if (drive == nullptr)
    return Status::Failure(DosError::InvalidDrive);
  bool sameDrive = drive->Letter == CurrentDrive();
  if (parsed.Components.empty() && !parsed.Rooted)
    return SwitchDrive(*drive);
  if (sameDrive && !parsed.Rooted && parsed.Components.size() == 1)
    return ChDirChild(parsed.Components[0]);

  std::vector<std::string> names;
  if (Status status = NamesOf(path, drive, names); !status.Ok())
    return status;
  return EnterNames(*drive, names);
}

}  // namespace dos
