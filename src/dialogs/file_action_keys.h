#pragma once

#include <cstdint>
#include <string>

namespace tv {
class TView;
}

// The keys that act on a chosen file wherever it is shown: F3 views it
// (over `from`), F4 runs the user's editor on it. The file is `name` in the
// DOS directory `dir` ("C:\home\user\"). True when `keyCode` is one of
// them and so was handled.
bool FileActionKey(uint16_t keyCode,
                   const std::string& dir,
                   const std::string& name,
                   tv::TView* from);
