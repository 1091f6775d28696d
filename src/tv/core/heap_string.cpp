/*
 * Keeps a non-empty text on the heap and null otherwise, for which Text returns one shared empty
 * string.
 */
#include "tv/core/heap_string.h"

namespace tv {

THeapString::THeapString(std::string_view text)
    : text_(text.empty() ? nullptr : std::make_unique<std::string>(text)) {}

const std::string& THeapString::Text() const {
  static const std::string kEmpty;
  return text_ ? *text_ : kEmpty;
}

}  // namespace tv
