#pragma once

#include <string>

// What a search mask says: where the walk starts and what it looks for.
// "C:\SRC\*.PAS" is absolute, directory "C:\SRC", pattern "*.PAS";
// "*.TXT" and "SRC\*.PAS" are relative, pattern "*.TXT" and "*.PAS", and
// the walk starts where the user stands.
struct TSearchMask {
  bool Relative = true;
  std::string Dir;  // the directory to enter, ready for the change; "" when relative
  std::string Pattern;
  // The directory part of a relative mask, which the walk ignores:
  // "SRC\" of "SRC\*.PAS".
  std::string IgnoredDir;
};

// Splits `mask` as it is passed in (blanks included) into its directory
// part and its pattern, name and extension; whether it is relative is
// decided on the mask without its outer blanks. A slash separates as a
// backslash does: "/tmp/*.txt" and "c:/include/*.h" are absolute.
//
// Several masks separated by `;` look for any of their names below the
// directory of the first: "C:\SRC\*.C; *.H" is directory "C:\SRC",
// pattern "*.C;*.H". The directory parts of the others are dropped, and
// so are the blanks beside a `;` and the empty masks.
TSearchMask SplitMask(const std::string& mask);

std::string TrimLeft(const std::string& text);
std::string TrimRight(std::string text);

// Whether a mask leaves the walk where the user stands: true unless,
// without its outer blanks, it begins with a backslash or a slash, or has a
// colon second.
bool IsRelativeMask(const std::string& mask);

// The directory part of an absolute mask made ready for the change into
// it: a trailing backslash or slash goes, except after a drive's colon ("C:\") and
// when it is all there is ("\", the current drive's root); "D:" stays, the
// current directory of drive D.
std::string PrepareMaskDir(const std::string& dirPart);
