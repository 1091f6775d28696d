/*
 * Finds the letter a title marks with a tilde and matches key presses against it; both sides are
 * folded to upper case, so the case typed does not matter.
 */
#include "tv/views/hot_key.h"

#include <cwctype>

#include "tv/core/text.h"
#include "tv/views/group.h"

namespace tv {

namespace {
char32_t Upper(char32_t ch) {
  return static_cast<char32_t>(std::towupper(static_cast<wint_t>(ch)));
}
}  // namespace

char32_t HotKey(std::string_view title) {
  size_t tilde = title.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= title.size())
    return 0;
  size_t pos = tilde + 1;
  return Upper(DecodeUtf8(title, pos));
}

bool PressesHotKey(const TView& view, const TEvent& event, char32_t hot) {
  if (event.what != evKeyDown || !hot)
    return false;
  // GetAltCode takes a char, so a hot key beyond ASCII can match by its text alone.
  if (hot < 0x80 && event.keyDown.keyCode == GetAltCode(static_cast<char>(hot)))
    return true;
  return view.Owner && view.Owner->CurrentPhase == TGroup::phPostProcess && event.keyDown.text &&
         Upper(event.keyDown.text) == hot;
}

}  // namespace tv
