#pragma once

#include <cstdint>

// The finder's own commands and broadcasts.
inline constexpr uint16_t cmAbout = 101;
inline constexpr uint16_t cmPrintList = 104;
inline constexpr uint16_t cmShowSearchDir = 107;
inline constexpr uint16_t cmListFiles = 1106;
inline constexpr uint16_t cmCountChanged = 1108;
inline constexpr uint16_t cmFindFile = 1109;
inline constexpr uint16_t cmDosShell = 2003;
