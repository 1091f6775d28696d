// When the terminal hangs up and nobody can answer any more, every modal
// view ends, the innermost first, and then the program.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/app/message_box.h"
#include "tv/views/dialog.h"
#include "tv/views/menu_bar.h"

using namespace tv;

namespace {

std::vector<uint16_t> results;

// A dialog that asks a question of its own on the key 'y'.
class TAsking : public TDialog {
 public:
  TAsking() : TDialog(TRect(10, 3, 50, 15), "Asking") {}
  void HandleEvent(TEvent& e) override {
    TDialog::HandleEvent(e);
    if (e.what == evKeyDown && e.keyDown.keyCode == KeyCodeForChar('y')) {
      ClearEvent(e);
      results.push_back(MessageBox("Still there?", mfConfirmation | mfYesButton | mfNoButton));
    }
  }
};

// A program that opens the dialog on the key 'x'.
class TOpening : public TApplication {
 public:
  void HandleEvent(TEvent& e) override {
    TApplication::HandleEvent(e);
    if (e.what == evKeyDown && e.keyDown.keyCode == KeyCodeForChar('x')) {
      ClearEvent(e);
      auto dialog = std::make_unique<TAsking>();
      results.push_back(ExecuteDialog(dialog.get()));
    }
  }
};

TEST(InputGone, EveryModalViewEndsAndThenTheProgram) {
  testing_support::HeadlessDrivers drivers;
  TOpening app;
  results.clear();
  drivers.input.PushKey(KeyCodeForChar('x'));
  drivers.input.PushKey(KeyCodeForChar('y'));
  drivers.input.HangUp();
  app.Run();
  // The question first, then the dialog: each as if cancelled.
  EXPECT_EQ(results, (std::vector<uint16_t>{cmCancel, cmCancel}));
}

TEST(InputGone, ThePlayedScriptStillCounts) {
  // What came before the hang-up is handled before the program ends.
  testing_support::HeadlessDrivers drivers;
  TOpening app;
  results.clear();
  drivers.input.PushKey(KeyCodeForChar('x'));
  drivers.input.PushKey(kbEsc);
  drivers.input.HangUp();
  app.Run();
  EXPECT_EQ(results, (std::vector<uint16_t>{cmCancel}));
}

TMenuBar* MenuWithABox(TRect r) {
  r.b.y = r.a.y + 1;
  return new TMenuBar(r, NewMenu({NewSubMenu("~F~ile", 0,
                                             {NewItem("~O~ne", "", kbNoKey, 1000),
                                              NewItem("~T~wo", "", kbNoKey, 1001)})}));
}

TEST(InputGone, AnOpenMenuLeavesToo) {
  testing_support::HeadlessDrivers drivers;
  TApplication app(TProgInit{&TProgram::InitStatusLine, &MenuWithABox, &TProgram::InitDeskTop});
  bool opened = false;
  drivers.input.PushKey(kbF10);
  drivers.input.PushKey(kbDown);  // the box drops down
  drivers.input.OnEmpty = [&] {
    if (!opened)
      opened = drivers.display.Row(2).find("One") != std::string::npos;
    drivers.input.HangUp();
  };
  app.Run();
  EXPECT_TRUE(opened);
}

}  // namespace
