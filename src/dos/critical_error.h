#pragma once

#include <functional>
#include <string>

namespace dos {

// Asked when a device fails (printer not ready, read fault): `device` names
// it, `reason` is the host's word for the failure. Returns true to retry,
// false to let the operation fail. The framework installs its Retry/Cancel
// box here; without a handler every such failure simply fails.
using CriticalErrorHandler =
    std::function<bool(const std::string& device, const std::string& reason)>;

void SetCriticalErrorHandler(CriticalErrorHandler handler);
// Asks the installed handler; false when there is none.
bool AskCriticalError(const std::string& device, const std::string& reason);

}  // namespace dos
