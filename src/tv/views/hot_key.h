#pragma once

#include <string_view>

#include "tv/core/event.h"

namespace tv {

class TView;

// The hot key of a title: the character after its first ~, in upper case;
// 0 when it has none.
char32_t HotKey(std::string_view title);

// Whether a key press asks for the hot key `hot` of `view`: Alt with the
// letter at any time, or the plain letter once the focused view has let it
// pass (the owner's post-process phase).
bool PressesHotKey(const TView& view, const TEvent& event, char32_t hot);

}  // namespace tv
