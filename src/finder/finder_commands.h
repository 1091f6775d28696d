#pragma once

#include <cstdint>

// The finder dialog's commands and broadcasts.
inline constexpr uint16_t cmPrintList = 104;
inline constexpr uint16_t cmShowSearchDir = 107;
inline constexpr uint16_t cmListFiles = 1106;
inline constexpr uint16_t cmCountChanged = 1108;

// The finder's help context: the status line shows the finder's keys.
inline constexpr uint16_t hcFinder = 1000;
