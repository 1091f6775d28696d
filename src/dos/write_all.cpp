/*
 * Repeats write on what remains until nothing is left or a call fails.
 */
#include "dos/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dos {

bool WriteAll(int fd, std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so ENOSPC stands in.
      error = std::strerror(n < 0 ? errno : ENOSPC);
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace dos
