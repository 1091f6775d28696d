/*
 * Takes DOS paths apart purely as text, without looking at the disk. FSplit gives directory, name
 * and extension for patterns and file names, while ParseDosPath gives the drive and the list of
 * components. Components such as ".." are kept as they stand.
 */
#include "dos/path.h"

namespace dos {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

namespace {

std::string Cut(std::string_view text, size_t limit) {
  return std::string(text.substr(0, limit));
}

}  // namespace

SplitPath FSplit(std::string_view path) {
  // A slash separates as a backslash does, as in DOS's own file services;
  // no host name can hold one.
  size_t dirEnd = path.find_last_of("\\/:");
  dirEnd = dirEnd == std::string_view::npos ? 0 : dirEnd + 1;
  std::string_view rest = path.substr(dirEnd);
  // The first point counts, so ".profile" has an empty name and the extension ".profile".
  size_t point = rest.find('.');
  if (point == std::string_view::npos)
    point = rest.size();
  return {Cut(path.substr(0, dirEnd), kMaxDirPart), Cut(rest.substr(0, point), kMaxNamePart),
          Cut(rest.substr(point), kMaxExtPart)};
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool HasBadDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && !HasDrive(path);
}

// "C:SRC\A" gives drive 'C', not rooted, {"SRC", "A"}. Doubled or trailing separators yield empty
// stretches, which are skipped.
DosPath ParseDosPath(std::string_view path) {
  DosPath result;
  if (HasDrive(path)) {
    result.Drive = AsciiUpper(path[0]);
    path.remove_prefix(2);
  }
  result.Rooted = !path.empty() && IsSeparator(path[0]);
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end]))
      ++end;
    if (end > start)
      result.Components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

}  // namespace dos
