#pragma once

#include <cstdint>
#include <span>

namespace tv {

// A view's palette maps its colour indexes (from 1) to indexes of its
// owner's palette; the application's palette holds the attributes.
using TPalette = std::span<const uint8_t>;

// The attribute shown for a colour index that has no entry: it stands out.
constexpr uint8_t kErrorAttr = 0xCF;

}  // namespace tv
