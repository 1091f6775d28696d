#pragma once

#include <vector>

#include "tv/core/cell.h"
#include "tv/core/geometry.h"

namespace tv {

class TDisplay;

// A run of changed cells in one row.
struct TCellRun {
  int x;
  int y;
  int count;
};

// Calls `f(run)` for each run of cells in which `next` differs from `prev`
// (both width * height), row by row. Allocates nothing, so the screen can
// be brought up to date also when the heap is exhausted.
template <typename F>
void ForEachChangedRun(const std::vector<TCell>& prev,
                       const std::vector<TCell>& next,
                       int width,
                       int height,
                       F&& f) {
  for (int y = 0; y < height; ++y) {
    const TCell* p = prev.data() + y * width;
    const TCell* n = next.data() + y * width;
    int x = 0;
    while (x < width) {
      if (p[x] == n[x]) {
        ++x;
        continue;
      }
      int start = x;
      // A wide character and its tail always travel together.
      if (start > 0 && n[start].ch == kWideTail)
        --start;
      while (x < width && !(p[x] == n[x]))
        ++x;
      if (x < width && n[x].ch == kWideTail)
        ++x;
      f(TCellRun{start, y, x - start});
    }
  }
}

// The same runs, collected.
std::vector<TCellRun> DiffScreens(const std::vector<TCell>& prev,
                                  const std::vector<TCell>& next,
                                  int width,
                                  int height);

// The in-memory screen that every view draws into, and the display it is
// flushed to. There is one screen per program, and it is the one holder of
// the display.
class TScreen {
 public:
  // The display, installed by the program's entry point (or a test) before
  // the application is built; null for none.
  static void Install(TDisplay* display) { display_ = display; }
  static TDisplay* Display() { return display_; }
  // Video on: the buffer takes the display's size and flushes reach the
  // display. Off: nothing reaches it, as while a child process owns the
  // terminal. Attach returns false when the heap could not give the screen
  // the display's size (see Resize): it is attached at its old size.
  static bool Attach() noexcept;
  static void Detach() { attached_ = false; }

  static int Width() { return width_; }
  static int Height() { return height_; }
  static TPoint Size() { return {width_, height_}; }
  // Resizes the buffer (to the display's size when one is attached), at
  // most as wide as a draw buffer (TDrawBuffer::kMaxWidth). The new
  // size holds only once both buffers have their room: when the heap cannot
  // give it, the screen keeps its old size and cells and this returns false.
  // A size that fits in the room already held is always taken (blank).
  // The same size keeps the cells and has the next flush send them all.
  static bool Resize(TPoint size) noexcept;

  static TCell& At(int x, int y) { return cells_[y * width_ + x]; }
  static const std::vector<TCell>& Cells() { return cells_; }

  static void SetCursor(TPoint pos, bool visible);

  // Sends the cells changed since the last flush to the display.
  static void Flush();
  // Forgets what the display shows, so the next flush sends every cell.
  static void Invalidate();

  // Called by every flush before the cells go out (the cursor is placed then).
  static void SetBeforeFlush(void (*hook)()) { beforeFlush_ = hook; }

  // While locked, Flush does nothing; used to draw a whole group at once.
  static void Lock() { ++lock_; }
  static void Unlock() { --lock_; }

 private:
  static TDisplay* display_;
  static bool attached_;
  static int width_;
  static int height_;
  static std::vector<TCell> cells_;
  static std::vector<TCell> shown_;
  static bool shownValid_;
  static TPoint cursor_;
  static bool cursorVisible_;
  static int lock_;
  static void (*beforeFlush_)();
};

// Holds the screen locked for a scope and flushes it at the end.
class TScreenLock {
 public:
  TScreenLock() { TScreen::Lock(); }
  ~TScreenLock() {
    TScreen::Unlock();
    TScreen::Flush();  // allocates nothing: safe in a destructor
  }
  TScreenLock(const TScreenLock&) = delete;
  TScreenLock& operator=(const TScreenLock&) = delete;
};

}  // namespace tv
