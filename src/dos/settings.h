#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The layer's settings come from the environment: QUARVEL_DRIVES (the
// mount table) and QUARVEL_HEAP (the heap limit). A program checks them
// before it starts, so that a mistyped value is reported instead of
// silently meaning the default. Unset variables keep their defaults.
//
// Nothing when both are fine; else one line that names the variable, the
// value or item at fault and what is accepted, ready for standard error.
std::optional<std::string> CheckSettings();

// The same checks on given values (nullptr: not set).
std::optional<std::string> CheckDrivesSetting(const char* value);
std::optional<std::string> CheckHeapSetting(const char* value);

// `text` with each control byte shown as "?", so that a report stays one
// line and reaches the terminal as plain text, whatever a name it quotes
// holds.
std::string Printable(std::string_view text);

}  // namespace dos
