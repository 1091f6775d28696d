#pragma once

#include <string>

namespace dos {

// DOS error codes, as the services report them.
enum class DosError : int {
  None = 0,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidDrive = 15,
  NoMoreFiles = 18,
  // The layer's own, beside DOS's codes (DOS says "path not found"): a path
  // whose ".." lead above its drive's root.
  AboveRoot = 0x100,
};

// The outcome of a DOS service: the DOS error code and, when a host call
// failed, its errno, so a report can give the reason in the host's words.
struct Status {
  DosError Code = DosError::None;
  int OsError = 0;

  bool Ok() const { return Code == DosError::None; }
  // "path not found (Permission denied)", "" when Ok.
  std::string Message() const;

  static Status Failure(DosError code, int osError = 0) { return {code, osError}; }
  // The DOS code that matches a failed host call's errno.
  static Status FromErrno(int osError);
};

}  // namespace dos
