#include "tv/core/screen.h"

#include <algorithm>
#include <new>

#include "tv/core/display.h"
#include "tv/core/draw_buffer.h"

namespace tv {

TDisplay* TScreen::display_ = nullptr;
bool TScreen::attached_ = false;
int TScreen::width_ = 0;
int TScreen::height_ = 0;
std::vector<TCell> TScreen::cells_;
std::vector<TCell> TScreen::shown_;
bool TScreen::shownValid_ = false;
TPoint TScreen::cursor_;
bool TScreen::cursorVisible_ = false;
int TScreen::lock_ = 0;
void (*TScreen::beforeFlush_)() = nullptr;

std::vector<TCellRun> DiffScreens(const std::vector<TCell>& prev,
                                  const std::vector<TCell>& next,
                                  int width,
                                  int height) {
  std::vector<TCellRun> runs;
  ForEachChangedRun(prev, next, width, height, [&](const TCellRun& run) { runs.push_back(run); });
  return runs;
}

bool TScreen::Attach() noexcept {
  attached_ = true;
  return !display_ || Resize(display_->Size());
}

bool TScreen::Resize(TPoint size) noexcept {
  // A view draws a row from one draw buffer: a wider terminal shows the
  // program in its first columns rather than rows it cannot draw.
  int width = std::clamp(size.x, 0, TDrawBuffer::kMaxWidth);
  int height = size.y > 0 ? size.y : 0;
  shownValid_ = false;
  if (width == width_ && height == height_)
    return true;
  // Both buffers get their room now, so a flush never allocates; the size
  // changes only once both are there, so it always matches them.
  size_t count = static_cast<size_t>(width) * height;
  try {
    std::vector<TCell> cells(count, TCell{});
    std::vector<TCell> shown(cells.size(), TCell{});
    cells_.swap(cells);
    shown_.swap(shown);
  } catch (const std::bad_alloc&) {
    // A screen no larger than the room already held still fits in it, so
    // that a smaller terminal is always followed.
    if (count > cells_.capacity() || count > shown_.capacity())
      return false;
    cells_.assign(count, TCell{});
    shown_.assign(count, TCell{});
  }
  width_ = width;
  height_ = height;
  return true;
}

void TScreen::SetCursor(TPoint pos, bool visible) {
  cursor_ = pos;
  cursorVisible_ = visible;
}

void TScreen::Invalidate() {
  shownValid_ = false;
}

void TScreen::Flush() {
  if (!display_ || !attached_ || lock_ > 0)
    return;
  if (beforeFlush_)
    beforeFlush_();
  if (!shownValid_) {
    for (int y = 0; y < height_; ++y)
      display_->WriteCells({0, y}, &cells_[y * width_], width_);
  } else {
    ForEachChangedRun(shown_, cells_, width_, height_, [](const TCellRun& run) {
      display_->WriteCells({run.x, run.y}, &cells_[run.y * width_ + run.x], run.count);
    });
  }
  std::copy(cells_.begin(), cells_.end(), shown_.begin());
  shownValid_ = true;
  display_->SetCursor(cursor_, cursorVisible_);
  display_->Flush();
}

}  // namespace tv
