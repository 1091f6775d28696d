#pragma once

#include <cstdint>
#include <string>

#include "tv/core/constants.h"
#include "tv/core/geometry.h"

namespace tv {

// Shows `message` in a modal box on the desktop and returns the command of
// the button that ended it (cmCancel for Esc). The low two bits of `options`
// choose the kind (and title): mfWarning, mfError, mfInformation,
// mfConfirmation; the mf...Button bits choose the buttons.
uint16_t MessageBox(const std::string& message, uint16_t options);
uint16_t MessageBoxRect(const TRect& bounds, const std::string& message, uint16_t options);

}  // namespace tv
