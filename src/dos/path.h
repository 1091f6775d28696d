#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Long-name limits of the three parts of a split path (DOS had 67, 8, 4).
constexpr size_t kMaxDirPart = 255;
constexpr size_t kMaxNamePart = 255;
constexpr size_t kMaxExtPart = 255;

// A backslash or a slash: DOS's file services take both.
bool IsSeparator(char c);

struct SplitPath {
  std::string Dir;   // up to and including the last backslash, slash or colon
  std::string Name;  // what follows, up to its first point
  std::string Ext;   // the rest from that point on, the point included
};

// Splits `path` as DOS's FSplit does, each part cut to its limit; what is
// cut is dropped, never moved into the next part. "C:\SRC\*.PAS" gives
// "C:\SRC\", "*", ".PAS"; "A.B.C" gives "", "A", ".B.C"; "c:/src/*.h"
// gives "c:/src/", "*", ".h".
SplitPath FSplit(std::string_view path);

// A DOS path taken apart: "C:\SRC\.." is drive 'C', rooted, {"SRC", ".."}.
// Backslashes and slashes both separate components; empty ones are dropped.
struct DosPath {
  char Drive = 0;  // upper-case letter, 0 when the path names none
  bool Rooted = false;
  std::vector<std::string> Components;
};

DosPath ParseDosPath(std::string_view path);

// An ASCII letter's upper case, other bytes as they are: drive letters and
// the names of a path's directories (masks fold beyond ASCII, case_fold.h).
inline char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when `path` begins with a letter and a colon.
bool HasDrive(std::string_view path);
// True when `path` has a colon second, as after a drive letter, but begins
// with something that is not a letter: "1:\", "?:".
bool HasBadDrive(std::string_view path);

}  // namespace dos
