#pragma once

#include <string>

// Puts `question` (at most 255 characters are kept) to the user in a modal
// Yes/No dialog centred on the desktop. True only for Yes; No, Esc and the
// close icon give false, and so does a dialog that cannot be built.
bool AskYesNo(std::string question);
