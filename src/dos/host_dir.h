#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "dos/status.h"
#include "dos/unique_fd.h"

namespace dos {

// What tells two host directories apart, whatever path led to them.
struct FileId {
  dev_t Dev = 0;
  ino_t Ino = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// The identity of an open directory; nothing when fstat fails.
std::optional<FileId> IdOf(int fd);

// Opens a host directory by absolute path as a handle for *at calls and
// fchdir (O_PATH: it needs no read permission, only what chdir needs).
Status OpenDirPath(const std::string& path, UniqueFd& out);

// Opens the subdirectory `name` of `dirFd`, following a symbolic link as
// chdir would. When no entry has exactly that name, the first entry (in
// byte order) equal to it without regard to case is taken instead: letters
// beyond ASCII too, as a mask's letters compare (case_fold.h).
// `actual` receives the host name that was opened.
// With `readable`, the handle can also be read (listed) when the mode
// allows, and *readable tells whether it can.
Status OpenChildDir(int dirFd,
                    std::string_view name,
                    UniqueFd& out,
                    std::string& actual,
                    bool* readable = nullptr);

// The first entry of `dirFd`, in byte order, whose name equals `name`
// without regard to case (as EqualFoldingCase compares); nothing when none
// does or it cannot be read.
std::optional<std::string> FindNameIgnoringCase(int dirFd, std::string_view name);

}  // namespace dos
