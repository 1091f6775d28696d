#include "finder/filter_line.h"

#include "search/model/finder_model.h"
#include "tv/core/draw_buffer.h"
#include "tv/core/text.h"

namespace {

// The dialog's static text, and its input line's text.
constexpr uint8_t kPalette[] = {6, 19};

}  // namespace

TFilterLine::TFilterLine(const tv::TRect& bounds, const TFinderModel* model)
    : TView(bounds), model_(model) {
  GrowMode = tv::gfGrowLoY | tv::gfGrowHiY | tv::gfGrowHiX;
  if (!model_ || model_->Filter().empty())
    State &= ~tv::sfVisible;
}

tv::TPalette TFilterLine::GetPalette() const {
  return tv::TPalette(kPalette, sizeof kPalette);
}

void TFilterLine::Draw() {
  auto label = static_cast<uint8_t>(GetColor(1));
  auto text = static_cast<uint8_t>(GetColor(2));
  tv::TDrawBuffer b;
  b.MoveChar(0, ' ', label, Size.x);
  // In line with the mask's label and text above.
  b.MoveStr(1, kLabel, label);
  constexpr int x = 13;
  b.MoveChar(x, ' ', text, Size.x - x);
  // The filter's end shows where it is long: that is where typing goes.
  std::string typed = model_ ? model_->Filter() : std::string();
  b.MoveStr(x + 1, tv::CutLeftToWidth(typed, Size.x - x - 2, '\0'), text, Size.x - x - 2);
  WriteLine(0, 0, Size.x, 1, b);
}

void TFilterLine::Update() {
  bool on = model_ && !model_->Filter().empty();
  if (on != ((State & tv::sfVisible) != 0)) {
    if (on)
      Show();
    else
      Hide();
  } else if (on) {
    DrawView();
  }
}
