#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dos {

// A small file of the program's own state kept from one run to the next
// (the mask history, the finder's zoom). What stands at its place is read
// only when it is our own regular file, opened without following a link
// and without waiting (a FIFO or a terminal put there is let go at once,
// never read), and only such a file, or none, is ever replaced.
struct TStateFile {
  enum class TState {
    Missing,  // nothing there: a file may be made
    Ours,     // our own regular file, read whole
    Other,    // a link, a pipe, a device, another user's file, one larger
              // than `maxBytes` or one that cannot be read: never replaced
  };
  TState State = TState::Missing;
  // What was read: at most `maxBytes`, also of a file too large (its first
  // bytes still serve the run).
  std::string Text;
};

TStateFile ReadStateFile(const std::string& path, size_t maxBytes);

// Makes the missing directories above `path` (mode 0700), then writes
// `text` whole to a new file renamed over `path`, which must be missing or
// our own regular file. False when it could not.
bool WriteStateFile(const std::string& path, std::string_view text);

}  // namespace dos
