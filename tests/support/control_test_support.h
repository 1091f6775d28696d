#pragma once

// What the control tests share: an application on the headless back end, a
// dialog on its desktop, and ways to feed it keys and mouse events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/views/button.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"

namespace testing_support {

// A button that counts its presses instead of acting.
class TCountingButton : public tv::TButton {
 public:
  using tv::TButton::TButton;
  void Press() override { ++Presses; }
  int Presses = 0;
};

class ControlTest : public ::testing::Test {
 protected:
  // A dialog at the desktop's top-left corner, so that a control at (x, y)
  // in it stands at (x, y + 1) on the screen.
  tv::TDialog* NewDialog(int width = 40, int height = 12) {
    dialog = new tv::TDialog(tv::TRect(0, 0, width, height), "Test");
    return dialog;
  }
  // Puts the dialog on the desktop, where it is drawn and gets the focus.
  void Show() { tv::TProgram::DeskTop->Insert(dialog); }

  // Sends a key through the whole program, as the event loop would;
  // returns whether some view took it.
  bool Key(uint16_t keyCode, char32_t text = 0, uint8_t shiftState = 0) {
    tv::TEvent e;
    e.what = tv::evKeyDown;
    e.keyDown.keyCode = keyCode;
    e.keyDown.text = text;
    e.keyDown.controlKeyState = shiftState;
    app.HandleEvent(e);
    return e.what == tv::evNothing;
  }
  void Type(std::string_view text) {
    drivers.input.PushText(text);
    Pump();
  }
  // Handles every scripted event, as the event loop would.
  void Pump() {
    while (!drivers.input.Empty()) {
      tv::TEvent e;
      app.GetEvent(e);
      app.HandleEvent(e);
    }
  }
  // A press and release of the left button at a screen position.
  void Click(tv::TPoint where, bool doubleClick = false) {
    drivers.input.PushClick(where, doubleClick);
    Pump();
  }
  // A press at `from`, moves through `path`, and the release at its end.
  void Drag(tv::TPoint from, const std::vector<tv::TPoint>& path) {
    drivers.input.PushMouse(tv::evMouseDown, from);
    for (tv::TPoint p : path)
      drivers.input.PushMouse(tv::evMouseMove, p);
    drivers.input.PushMouse(tv::evMouseUp, path.empty() ? from : path.back());
    Pump();
  }
  // A press held at one place for `ticks` auto-repeat events.
  void Hold(tv::TPoint where, int ticks) {
    drivers.input.PushMouse(tv::evMouseDown, where);
    for (int i = 0; i < ticks; ++i)
      drivers.input.PushMouse(tv::evMouseAuto, where);
    drivers.input.PushMouse(tv::evMouseUp, where);
    Pump();
  }
  void Wheel(tv::TPoint where, uint8_t direction) {
    drivers.input.PushWheel(where, direction);
    Pump();
  }
  // `width` cells of screen row `y` from column `x`.
  std::string Text(int x, int y, int width) const { return drivers.display.Text(x, y, width); }

  HeadlessDrivers drivers;
  tv::TApplication app;
  tv::TDialog* dialog = nullptr;
};

}  // namespace testing_support
