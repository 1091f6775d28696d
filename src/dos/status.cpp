/*
 * Turns DOS error codes into text and host errnos into DOS codes. FromErrno keeps the errno beside
 * the code it picks, and Message later adds the host's words for it: EACCES becomes "access denied
 * (Permission denied)".
 */
#include "dos/status.h"

#include <cerrno>
#include <cstring>

namespace dos {

std::string Status::Message() const {
  const char* text = "";
  switch (Code) {
    case DosError::None:
      return "";
    case DosError::FileNotFound:
      text = "file not found";
      break;
    case DosError::PathNotFound:
      text = "path not found";
      break;
    case DosError::TooManyOpenFiles:
      text = "too many open files";
      break;
    case DosError::AccessDenied:
      text = "access denied";
      break;
    case DosError::InvalidDrive:
      text = "invalid drive";
      break;
    case DosError::NoMoreFiles:
      text = "no more files";
      break;
    case DosError::AboveRoot:
      text = "the path goes above the root";
      break;
  }
  std::string message = text;
  // An errno of 0 means that no host call failed, so nothing is added.
  if (OsError != 0)
    message += std::string(" (") + std::strerror(OsError) + ")";
  return message;
}

Status Status::FromErrno(int osError) {
  switch (osError) {
    case EACCES:
    case EPERM:
      return Failure(DosError::AccessDenied, osError);
    case EMFILE:
    case ENFILE:
      return Failure(DosError::TooManyOpenFiles, osError);
    // Every other errno lands here, ENOENT too; a FileNotFound has to be made with Failure.
    default:
      return Failure(DosError::PathNotFound, osError);
  }
}

}  // namespace dos
