#pragma once

#include <string>
#include <vector>

#include "tv/views/view.h"

namespace tv {

// Text in a dialog. It wraps at word ends; a character of code 3 centres
// the lines that follow it, a carriage return (code 13) breaks the line.
class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string text);

  void Draw() override;
  TPalette GetPalette() const override;
  virtual std::string GetText() const;

  // The lines the text takes in `width` columns, each with its indent.
  struct Line {
    int indent;
    std::string text;
  };
  static std::vector<Line> Layout(const std::string& text, int width);

  std::string Text;
};

}  // namespace tv
