/*
 * Keeps the table that maps drive letters to host directories and records where each drive stands.
 * Text from QUARVEL_DRIVES or a list from a caller becomes a list of mounts, which Build turns
 * into a finished table by resolving each root and matching it against the process's working
 * directory. One static table, made on first use, serves the lookups; MountDrives replaces it
 * whole. Building can move the process, so that its working directory and the current drive agree.
 */
#include "dos/drives.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

#include "dos/path.h"

namespace dos {

namespace {

// In a table that Build has finished, current is a key of drives. The map is ordered, so its first
// entry is the lowest letter mounted, whatever order the mounts came in.
struct Table {
  std::map<char, Drive> drives;
  char current = 'C';
  // Why the working directory the program started in has no path (it was
  // removed); 0 when it has one. Its drive's root stands in for it.
  int lostWorkingDir = 0;
  char lostOn = 0;
};

std::string WorkingDir(int& error) {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) != nullptr)
    return buffer;
  error = errno;
  return "";
}

// The canonical form of a root: absolute, no links, an existing directory.
Status CanonicalRoot(const std::string& root, std::string& out) {
  // A relative root is refused here because realpath would resolve it against the working
  // directory.
  if (root.empty() || root[0] != '/')
    return Status::Failure(DosError::PathNotFound, ENOENT);
  // Given a null buffer, realpath allocates the result with malloc, so it must go back through
  // free once copied.
  char* resolved = realpath(root.c_str(), nullptr);
  if (resolved == nullptr)
    return Status::FromErrno(errno);
  out = resolved;
  std::free(resolved);
  UniqueFd fd;
  // realpath accepts a plain file too, so whether the result is a directory is settled by this
  // open.
  return OpenDirPath(out, fd);
}

// The host names below `root` that lead to `path`, when `path` lies in it.
std::optional<std::vector<std::string>> NamesBelow(const std::string& root,
                                                   const std::string& path) {
  if (path.empty())
    return std::nullopt;
  size_t start;
  // The host root already ends in a slash, so its names start at 1. Any other root must be
  // followed by a slash or the end of the path: /srv/data holds /srv/data/a but not /srv/database.
  if (root == "/")
    start = 1;
  else if (path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/'))
    start = root.size() + 1;
  else
    return std::nullopt;
  std::vector<std::string> names;
  // With root /srv/data (9 characters) and path /srv/data/a/b, start is 10, and the loop yields a
  // and b. When path equals root, start is already past the end and the list is empty, which still
  // means inside, unlike nullopt.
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
  // The drive is changed only once every level has been reached, so a failed walk leaves Dirs and
  // Ids as they were for the next attempt.
  drive.Dirs = names;
  drive.Ids = std::move(ids);
  return true;
}

// The working directory lies at `names` below the drive's root, as the
// kernel tells its path, though some level on the way may not be passed
// (a parent without search permission): the process holds it all the
// same, so it stays the drive's current directory, each level's identity
// known where it can be reached and the last one's from the directory
// itself. False when the working directory cannot be opened either.
bool FollowHeld(Drive& drive, const std::vector<std::string>& names) {
  UniqueFd here(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  UniqueFd fd;
  if (!here.Valid() || !OpenDirPath(drive.Root, fd).Ok())
    return false;
  std::vector<FileId> ids;
  ids.push_back(IdOf(fd.Get()).value_or(FileId{}));
  for (const std::string& name : names) {
    if (fd.Valid())
      fd = UniqueFd(openat(fd.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // After the first level that cannot be opened, fd stays invalid and the remaining levels get
    // an empty identity, which keeps Ids one longer than Dirs.
    ids.push_back(fd.Valid() ? IdOf(fd.Get()).value_or(FileId{}) : FileId{});
  }
  ids.back() = IdOf(here.Get()).value_or(FileId{});
  drive.Dirs = names;
  drive.Ids = std::move(ids);
  return true;
}

// Works on a local table and hands it over only at the end, so on failure out is untouched. With
// skipMissing a root that fails for whatever reason is left out; a bad letter fails the build
// either way.
Status Build(const std::vector<DriveMount>& mounts, bool skipMissing, Table& out) {
  Table table;
  int cwdError = 0;
  std::string cwd = WorkingDir(cwdError);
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
    if (!names || (!Follow(drive, *names) && !FollowHeld(drive, *names))) {
      // Neither walk worked, so the drive no longer counts as holding the working directory and
      // starts at its root.
      names.reset();
      Follow(drive, {});
    }
    // The longest root wins: for /srv/data/x, a drive on /srv/data (9) beats one on / (1). At
    // equal length the earlier mount stays current.
    if (names && (!inside || drive.Root.size() > closest)) {
      inside = true;
      closest = drive.Root.size();
      table.current = drive.Letter;
    }
    table.drives[drive.Letter] = std::move(drive);
  }
  if (table.drives.empty())
    return Status::Failure(DosError::InvalidDrive);
  // No drive holds the working directory, so the process must move to the first drive's root to
  // match it. cwdError is 0 when the directory has a path that merely lies outside the drives, and
  // then nothing is recorded as lost.
  if (!inside) {
    table.current = table.drives.begin()->first;
    table.lostWorkingDir = cwdError;
    table.lostOn = table.current;
    if (chdir(table.drives.begin()->second.Root.c_str()) != 0)
      return Status::FromErrno(errno);
  }
  out = std::move(table);
  return {};
}

constexpr const char* kExample = "drive=directory items such as C=/srv/data;D=/mnt/usb";

// The mounts of a table, and with `items` the text of the item of each.
std::optional<std::vector<DriveMount>> ParseItems(std::string_view text,
                                                  DriveTableProblem* problem,
                                                  std::vector<std::string_view>* items) {
  auto fail = [&](std::string_view item, std::string reason) {
    if (problem != nullptr)
      *problem = {std::string(item), std::move(reason)};
    return std::nullopt;
  };
  if (text.empty())
    return fail(text, std::string("the value is empty (unset it for the default, or give ") +
                          kExample + ")");
  // The loop consumes text, so the full value is kept for the message when it holds only
  // semicolons.
  std::string_view whole = text;
  std::vector<DriveMount> mounts;
  while (!text.empty()) {
    size_t end = text.find(';');
    std::string_view item = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (item.empty())
      continue;
    // Only the first equals sign splits the item, so a directory name may contain others, though
    // not a semicolon.
    size_t equals = item.find('=');
    if (equals == std::string_view::npos)
      return fail(item, "an item is a drive letter, \"=\" and a directory, such as C=/srv/data");
    std::string_view letter = item.substr(0, equals);
    std::string_view root = item.substr(equals + 1);
    if (letter.empty())
      return fail(item, "no drive letter before \"=\"");
    char upper = AsciiUpper(letter[0]);
    if (letter.size() != 1 || upper < 'A' || upper > 'Z')
      return fail(item, std::string(letter) + " is not a drive letter (A to Z)");
    if (root.empty())
      return fail(item, "no directory after \"=\"");
    if (root[0] != '/')
      return fail(item, "the directory must be an absolute path, beginning with /");
    // Letters are stored in upper case, so c=/a;C=/b counts as a repeat.
    for (const DriveMount& mount : mounts)
      if (mount.Letter == upper)
        return fail(item, std::string("drive ") + upper + ": is given twice");
    mounts.push_back({upper, std::string(root)});
    // Pushed together with the mount, so the same index finds both; the views point into the
    // caller's text.
    if (items != nullptr)
      items->push_back(item);
  }
  if (mounts.empty())
    return fail(whole, std::string("no drive is given (give ") + kExample + ")");
  return mounts;
}

std::vector<DriveMount> DefaultMounts() {
  return {{'C', "/"}};
}

// The environment is read once, on first use. A malformed value gives the default mounts, as does
// a table that cannot be built, for instance because every root was left out.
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

std::optional<std::vector<DriveMount>> ParseDriveTable(std::string_view text,
                                                       DriveTableProblem* problem) {
  return ParseItems(text, problem, nullptr);
}

std::optional<DriveTableProblem> CheckDriveTable(std::string_view text) {
  DriveTableProblem problem;
  std::vector<std::string_view> items;
  auto mounts = ParseItems(text, &problem, &items);
  if (!mounts)
    return problem;
  for (size_t i = 0; i < mounts->size(); ++i) {
    std::string root;
    Status status = CanonicalRoot((*mounts)[i].Root, root);
    if (!status.Ok()) {
      int error = status.OsError != 0 ? status.OsError : ENOENT;
      return DriveTableProblem{std::string(items[i]), std::strerror(error)};
    }
  }
  return std::nullopt;
}

Status MountDrives(const std::vector<DriveMount>& mounts) {
  Table built;
  Status status = Build(mounts.empty() ? DefaultMounts() : mounts, false, built);
  // Replacing the table destroys the old drives, so pointers obtained earlier from FindDrive must
  // not be used afterwards.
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

int WorkingDirLost() {
  const Table& table = TheTable();
  if (table.lostWorkingDir == 0)
    return 0;
  const Drive* drive = FindDrive(0);
  // Only while its drive's root stands in for it.
  return drive != nullptr && drive->Letter == table.lostOn && drive->Dirs.empty()
             ? table.lostWorkingDir
             : 0;
}

void SetCurrentDriveLetter(char letter) {
  // Folded to upper case because the map's keys are, and a lookup with letter 0 uses current as it
  // stands.
  if (FindDrive(letter) != nullptr)
    TheTable().current = AsciiUpper(letter);
}

}  // namespace dos
