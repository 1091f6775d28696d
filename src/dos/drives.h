#pragma once
// The DOS services over POSIX. Its parts:
//   drives, current_dir  the mount table (drive letters over host
//                        directories, from QUARVEL_DRIVES) and each
//                        drive's current directory
//   path, host_path      DOS paths split and parsed, and mapped to host paths
//   dir_reader           a directory's entries, read through a descriptor;
//                        with wildcard, attributes, dos_time and
//                        pseudo_mounts what the walk needs of each
//   environment, exec    variables (COMSPEC always set) and child programs
//   heap                 the heap limit and the bytes handed out
//   printer              LPT1's destination, with critical_error to ask
//                        whether to retry a failed write
//   settings, status     the checks of the variables before start-up, and
//                        the DOS error codes every call reports
// How data flows: a DOS path ("C:\SRC\*.C") is split and made absolute
// against the current drive and directory, its drive looked up in the mount
// table to give a host directory, and that directory opened and listed
// through its descriptor; each entry comes back with its name and type, and
// what a search takes is given its attributes, packed date and size.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/host_dir.h"
#include "dos/status.h"

namespace dos {

// A drive letter and the host directory it stands for.
struct DriveMount {
  char Letter = 'C';
  std::string Root;
};

// What is wrong with a mount table: the item at fault, as given, and why.
struct DriveTableProblem {
  std::string Item;
  std::string Reason;
};

// Reads a mount table in the QUARVEL_DRIVES form, "C=/srv/data;D=/mnt/usb"
// (letters in either case, empty items between the semicolons ignored).
// Each item is a letter, "=" and an absolute directory; a letter may be
// given once. Nothing when malformed, and `problem` says where and why.
std::optional<std::vector<DriveMount>> ParseDriveTable(std::string_view text,
                                                       DriveTableProblem* problem = nullptr);

// Reads a mount table as ParseDriveTable does and also checks that every
// root is an existing directory; nothing when the table can be mounted.
std::optional<DriveTableProblem> CheckDriveTable(std::string_view text);

// Replaces the mount table. Every root must be an existing host directory;
// otherwise the old table stays and the failure is returned. Each drive's
// current directory starts at the process's working directory when that
// lies inside the drive (even where a directory on its path may not be
// passed: the process holds it), else at its root. The current drive is the one
// whose root holds the working directory most closely; when none does, it
// is the first drive, and the process moves to its root. An empty list
// mounts the default: C: is the host root.
//
// Until this is first called, the table comes from QUARVEL_DRIVES (drives
// whose root is missing are left out), or is the default.
Status MountDrives(const std::vector<DriveMount>& mounts);

// The letters of the mounted drives, in order.
std::vector<char> DriveLetters();
bool IsDrive(char letter);
char CurrentDrive();

// Why the working directory the program started in is on no path (it was
// removed: ENOENT), while the current drive's root stands in for it; 0
// when it is on one, or once the current directory is another. A search of
// "the current directory" then has none to search.
int WorkingDirLost();

// Where a drive stands. Dirs are the host names from its root down to its
// current directory; Ids[0] is the root's identity and Ids[i + 1] that of
// Dirs[i]. The current drive's current directory is the process's working
// directory.
struct Drive {
  char Letter = 'C';
  std::string Root;
  std::vector<std::string> Dirs;
  std::vector<FileId> Ids;
};

// The drive of `letter` (either case; 0 for the current drive), or nullptr.
Drive* FindDrive(char letter);
// Makes the drive of `letter` the current one, without moving the process:
// the caller has just made its current directory the working directory.
void SetCurrentDriveLetter(char letter);

}  // namespace dos
