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

// The command by which a view asks the application to run the command
// interpreter in a host directory; its info is that directory, a const
// std::string.
inline constexpr uint16_t cmShellInDir = 2006;

// Asks the application to run the command interpreter in `hostDir`, as
// File, DOS shell does, and returns once it has ended.
void ShellInDirectory(const std::string& hostDir);
