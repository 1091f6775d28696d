// Test programs that draw read characters as UTF-8 from the start, as the
// program does once it has the terminal.
#include "tv/core/text.h"

namespace {

[[maybe_unused]] const bool kUserLocaleIsUtf8 = tv::SetUtf8CharacterType();

}  // namespace
