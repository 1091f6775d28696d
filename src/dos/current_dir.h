#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/host_dir.h"
#include "dos/status.h"
#include "dos/unique_fd.h"

namespace dos {

// The full DOS path of a drive's current directory: "C:\home\user", or
// "C:\" at the root; the drive letter upper case, host names in their own
// case. `drive` is a letter or 0 for the current drive; "" when unknown.
std::string GetDir(char drive = 0);

// A DOS path made absolute against the current drive and directories,
// "." and ".." worked out by the text alone: FExpand(".") is GetDir(0),
// FExpand("D:SUB") is D's current directory with SUB below it.
std::string FExpand(std::string_view path);

// Changes the current directory, and the current drive when `path` names
// one, moving the process's working directory with it (so a child process
// starts there). Accepted forms: "C:\SRC", "\SRC", "SRC\UTIL", "..", "C:"
// (the drive alone: to its current directory) and "" (changes nothing).
// Each name is looked up exactly first, then without regard to case.
//
// A host name may hold a backslash, which a DOS path cannot express. So a
// path with no drive and no leading backslash that is the exact name of a
// subdirectory of the current directory is taken as that one name. To be
// sure, enter a subdirectory by its host name with ChDirChild.
//
// On failure nothing changes, and the status says why: PathNotFound for a
// missing directory or a file (OsError ENOENT / ENOTDIR), AccessDenied for
// one that may not be entered, InvalidDrive for an unknown drive letter or
// for what stands in a drive's place but is no letter ("1:\"), AboveRoot
// for ".." at a drive's root ("C:\..").
Status ChDir(std::string_view path);

// Enters the subdirectory of the current directory whose host name is
// `name`, exactly as the directory search reported it (looked up without
// case only when there is no exact match). "." and ".." work as in ChDir.
// Symbolic links are followed, as by chdir; the directory search never
// reports a link as a directory, so a walk does not meet them here.
Status ChDirChild(std::string_view name);

// Where a drive stands, kept to be entered again: its letter, the host
// names from its root down to the directory and the directory's identity
// (none: whatever directory the names lead to).
struct DirPlace {
  char Letter = 0;
  std::vector<std::string> Dirs;
  std::optional<FileId> Id;
};

// The current drive and its current directory.
DirPlace CurrentPlace();
// Whether the process stands in `place` now: the current drive and
// directory are its, and the working directory is the very directory.
bool AtPlace(const DirPlace& place);
// The full DOS path of a place, as GetDir gives it.
std::string PlaceText(const DirPlace& place);
// Makes `place` the current drive and directory again: by the host names
// it holds, from its drive's root, and only when they still lead to the
// very directory it was (when its identity is known). Its DOS text would
// not do: a host name may hold a backslash, and the same text may by now
// name another directory. On failure nothing changes: InvalidDrive for a
// drive no longer mounted, PathNotFound when a name is gone or leads to
// another directory.
Status EnterPlace(const DirPlace& place);

// A handle open on the current directory that can list it, kept from the
// change into it; -1 when there is none. Owned by the layer: never close it.
int CurrentDirReadHandle();

// Opens the directory that a DOS path names, without entering it, for
// reading; `atRoot` tells whether it is its drive's root.
Status OpenDosDirectory(std::string_view path, UniqueFd& fd, bool& atRoot);

}  // namespace dos
