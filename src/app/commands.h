#pragma once

#include <cstdint>

// The application's own commands, from its menu.
inline constexpr uint16_t cmAbout = 101;
inline constexpr uint16_t cmFindFile = 1109;
inline constexpr uint16_t cmDosShell = 2003;
// Opens the finder on a mask and lists at once; its info is the mask, a
// const std::string (the command line's).
inline constexpr uint16_t cmFindMask = 2005;
// File, Save list...: saves the finder's last list.
inline constexpr uint16_t cmSaveList = 2007;
