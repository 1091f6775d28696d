// A failed host call's errno in the words the user reads: each cause its
// own DOS code, the host's reason beside it.
#include <gtest/gtest.h>

#include <cerrno>

#include "dos/status.h"

namespace {

TEST(Status, EachHostFailureGetsTheWordsOfItsCause) {
  struct Case {
    int error;
    dos::DosError code;
    const char* message;
  };
  const Case kCases[] = {
      {EACCES, dos::DosError::AccessDenied, "access denied (Permission denied)"},
      {EPERM, dos::DosError::AccessDenied, "access denied (Operation not permitted)"},
      {EMFILE, dos::DosError::TooManyOpenFiles, "too many open files (Too many open files)"},
      {ENFILE, dos::DosError::TooManyOpenFiles,
       "too many open files (Too many open files in system)"},
      {ENOENT, dos::DosError::PathNotFound, "path not found (No such file or directory)"},
      {ENOTDIR, dos::DosError::PathNotFound, "path not found (Not a directory)"},
  };
  for (const Case& c : kCases) {
    dos::Status status = dos::Status::FromErrno(c.error);
    EXPECT_EQ(status.Code, c.code) << c.message;
    EXPECT_EQ(status.Message(), c.message);
  }
}

}  // namespace
