#pragma once

#include <string>
#include <utility>

#include "tv/core/object.h"

namespace tv {

// A line of text that a collection can own, for list boxes of plain text.
class TStringItem : public TObject {
 public:
  explicit TStringItem(std::string text) : Text(std::move(text)) {}

  std::string Text;
};

}  // namespace tv
