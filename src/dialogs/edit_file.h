#pragma once

#include <cstdint>
#include <string>

// The command by which a view asks the application to run the user's
// editor on a file; its info is the file's host path, a const std::string.
inline constexpr uint16_t cmEditFile = 2004;

// Asks the application to run the user's editor on the file at `hostPath`
// and returns once it has (nothing happens in a program that does not
// answer cmEditFile).
void EditFile(const std::string& hostPath);
