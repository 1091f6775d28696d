/*
 * Joins a drive's host root, a DOS directory's names and a file name, adding slashes only where
 * missing: root "/" gives "/home/f", not "//home/f".
 */
#include "dos/host_path.h"

#include "dos/drives.h"
#include "dos/path.h"

namespace dos {

std::string HostPath(std::string_view dir, std::string_view name) {
  DosPath parsed = ParseDosPath(dir);
  const Drive* drive = FindDrive(parsed.Drive);
  if (!drive)
    return {};
  std::string path = drive->Root;
  for (const std::string& component : parsed.Components) {
    if (path.empty() || path.back() != '/')
      path += '/';
    path += component;
  }
  if (path.empty() || path.back() != '/')
    path += '/';
  path += name;
  return path;
}

}  // namespace dos
