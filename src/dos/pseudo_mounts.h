#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/host_dir.h"

namespace dos {

// Whether a file system type holds no files of its own but views of the
// kernel (proc, sysfs, devtmpfs, cgroup...): the directory search marks
// its mount points as system entries so that a walk does not descend.
bool IsPseudoFileSystem(std::string_view type);

// The names in the directory `dir` that are mount points of pseudo file
// systems, from /proc/self/mountinfo (read again whenever the host's mount
// table changes), so no entry has to be stat'ed to find them.
std::vector<std::string> PseudoMountsIn(const FileId& dir);

// A mount point of a pseudo file system: the directory that holds it and
// its name there.
struct PseudoMountPoint {
  FileId Parent;
  std::string Name;
};

// Every such mount point as the host's table has it now; a copy that other
// threads may read (a parallel walk takes one at its start).
std::vector<PseudoMountPoint> PseudoMountPoints();

// One line of /proc/self/mountinfo: its mount point (octal escapes
// decoded) and file system type; false for a malformed line.
bool ParseMountInfoLine(std::string_view line, std::string& mountPoint, std::string& type);

}  // namespace dos
