#pragma once

#include <cstdint>
#include <string>

// Value in decimal with at least two digits: 7 gives "07", 123 stays "123".
std::string TwoDigits(uint16_t value);
