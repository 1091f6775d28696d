#pragma once

#include <string>
#include <string_view>

namespace tv {

// The bytes that ask a terminal to put `text` on its clipboard: the OSC 52
// sequence (which xterm, tmux and most current terminals take), its text
// in base64, ended by BEL.
std::string ClipboardSequence(std::string_view text);

}  // namespace tv
