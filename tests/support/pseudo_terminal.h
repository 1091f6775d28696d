#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace testing_support {

// A fresh pseudo terminal: its master side, open, or -1 when none could be
// made; the name of its other side, for a child to open as its terminal,
// in `slaveName`.
inline int OpenPseudoTerminal(std::string& slaveName) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0)
    return -1;
  if (grantpt(master) != 0 || unlockpt(master) != 0) {
    close(master);
    return -1;
  }
  slaveName = ptsname(master);
  return master;
}

}  // namespace testing_support
