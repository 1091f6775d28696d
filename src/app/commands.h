#pragma once

#include <cstdint>

// The application's own commands, from its menu.
inline constexpr uint16_t cmAbout = 101;
inline constexpr uint16_t cmFindFile = 1109;
inline constexpr uint16_t cmDosShell = 2003;
inline constexpr uint16_t cmFindWithOptions = 1110;
