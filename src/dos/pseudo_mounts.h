#pragma once

#include <sys/types.h>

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

// A pseudo file system mounted on the host: its device (the st_dev of
// every file in it), the last name of its mount point, and whether it is
// an automount point (opening it would mount what it stands for).
struct PseudoFileSystem {
  dev_t Dev = 0;
  std::string Name;
  bool Automount = false;
};

// Every one as the host's table has it now; a copy that other threads may
// read (a parallel walk takes one at its start and knows a directory on one
// by the directory's own device).
std::vector<PseudoFileSystem> PseudoFileSystems();

// One line of /proc/self/mountinfo: its mount point (octal escapes
// decoded), file system type and, when asked, its device; false for a
// malformed line.
bool ParseMountInfoLine(std::string_view line,
                        std::string& mountPoint,
                        std::string& type,
                        dev_t* dev = nullptr);

}  // namespace dos
