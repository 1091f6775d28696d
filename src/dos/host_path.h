#pragma once

#include <string>
#include <string_view>

namespace dos {

// The host path of the file `name` in the DOS directory `dir` (a full path
// such as a search reports, "C:\home\user\"): the drive's host root, the
// directory's names and the file's name, joined by slashes. The names are
// taken as they are, since a search reports the host's own. "" when the
// drive is not mounted.
std::string HostPath(std::string_view dir, std::string_view name);

}  // namespace dos
