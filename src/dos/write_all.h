#pragma once

#include <string>
#include <string_view>

namespace dos {

// Writes all of `bytes` to `fd`, going on after an interrupted or short
// write; false with `error` saying why when they could not all be written.
bool WriteAll(int fd, std::string_view bytes, std::string& error);

}  // namespace dos
