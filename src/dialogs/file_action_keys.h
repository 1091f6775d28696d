#pragma once

#include <cstdint>
#include <string>

namespace tv {
class TView;
}

// The keys that act on a chosen file wherever it is shown: F3 views it
// (over `from`, titled `name`), F4 runs the user's editor on it. The file
// is at `hostPath` (HostPathOf its entry). True when `keyCode` is one of
// them and so was handled.
bool FileActionKey(uint16_t keyCode,
                   const std::string& hostPath,
                   const std::string& name,
                   tv::TView* from);
