#pragma once

#include <string>
#include <string_view>

namespace dos {

// The value of an environment variable, "" when it is absent.
//
// COMSPEC is always there, as DOS sets it at boot: the host's own value
// when it has one (an explicitly empty one stays empty), else SHELL when
// that is set and not empty, else /bin/sh.
std::string GetEnv(std::string_view name);

}  // namespace dos
