#pragma once

#include <string>

namespace tv {

// The framework's answer to a critical device error (printer not ready,
// read fault): a small modal box on the desktop naming the device and the
// reason, with Retry and Cancel. True for Retry.
//
// While the system-error service is off (DoneSysError, around a child that
// owns the terminal) or there is no desktop to show it on, nothing can be
// asked and the answer is Cancel.
bool SystemError(const std::string& device, const std::string& reason);

}  // namespace tv
