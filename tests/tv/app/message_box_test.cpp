// A message box is wanted most when the heap has run out: building it then
// may fail at any allocation, and must give back all it took.
#include "tv/app/message_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"

using namespace tv;

namespace {

TEST(MessageBox, ABoxThatCannotBeBuiltGivesBackAllItTook) {
  const std::string message = "Not enough memory for this operation, said at length.";
  const uint16_t options = mfError | mfYesButton | mfNoButton | mfCancelButton;
  // Once with room, so that nothing allocated once and kept counts below.
  MessageBoxRect(TRect(0, 0, 40, 9), message, options);

  const std::int64_t limit = dos::HeapLimit();
  int failures = 0;
  for (std::int64_t room = 0;; room += 16) {
    std::int64_t held = dos::HeapHeld();
    dos::SetHeapLimit(held + room);
    bool failed = false;
    try {
      // No application runs: the box is built and destroyed.
      MessageBoxRect(TRect(0, 0, 40, 9), message, options);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    dos::SetHeapLimit(limit);
    ASSERT_EQ(dos::HeapHeld(), held) << "with room for " << room << " bytes";
    if (!failed)
      break;
    ++failures;
  }
  // The box needs the heap at several steps; each of them was tried.
  EXPECT_GT(failures, 4);
}

TEST(MessageBox, ABoxOpenedOnATinyScreenIsWholeOnceTheScreenGrows) {
  testing_support::HeadlessDrivers drivers({12, 4});
  TApplication app;
  std::vector<std::string> rows;
  int step = 0;
  drivers.input.OnEmpty = [&] {
    if (step++ == 0) {
      drivers.display.SetSize({80, 25});
      drivers.input.PushCommand(cmScreenChanged);
    } else {
      rows = drivers.Rows(7, 17, 18, 44);
      drivers.input.OnEmpty = nullptr;
      drivers.input.PushKey(kbEnter);
    }
  };
  EXPECT_EQ(MessageBox("Cannot view C:\\tmp\\fifo: not a regular file.", mfError | mfOKButton),
            cmOK);
  // Centred on the desktop of the new size, as if it had opened there.
  EXPECT_EQ(rows,
            (std::vector<std::string>{
                "\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592"
                "\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592"
                "\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592"
                "\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592",
                "\u2592\u2592\u2554\u2550[\u25A0]\u2550\u2550\u2550\u2550\u2550\u2550\u2550"
                "\u2550\u2550\u2550\u2550 Error \u2550\u2550\u2550\u2550\u2550\u2550\u2550"
                "\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2557\u2592\u2592",
                "\u2592\u2592\u2551                                      \u2551\u2592\u2592",
                "\u2592\u2592\u2551  Cannot view C:\\tmp\\fifo: not a      \u2551\u2592\u2592",
                "\u2592\u2592\u2551  regular file.                       \u2551\u2592\u2592",
                "\u2592\u2592\u2551                                      \u2551\u2592\u2592",
                "\u2592\u2592\u2551                                      \u2551\u2592\u2592",
                "\u2592\u2592\u2551                 OK    \u2584              \u2551\u2592\u2592",
                "\u2592\u2592\u2551               \u2580\u2580\u2580\u2580\u2580\u2580\u2580"
                "\u2580\u2580              \u2551\u2592\u2592",
                "\u2592\u2592\u255A\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550"
                "\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550"
                "\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550"
                "\u2550\u2550\u2550\u2550\u2550\u255D\u2592\u2592",
                "\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592"
                "\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592"
                "\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592"
                "\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592",
            }));
}

TEST(MessageBox, AFailureRepeatedWhileItsBoxIsUpShowsThatOneBox) {
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  const std::int64_t limit = dos::HeapLimit();
  // A storm of changes of size, none of which the heap has room for.
  for (int i = 0; i < 12; ++i) {
    drivers.input.PushCommand(cmScreenChanged);
    drivers.input.PushCommand(cmScreenChanged);
  }
  drivers.display.SetSize({300, 100});
  auto boxes = [] {
    int n = 0;
    for (TView* v : TProgram::DeskTop->Subviews())
      n += dynamic_cast<TDialog*>(v) != nullptr;
    return n;
  };
  int during = -1, shown = 0, enters = 0;
  drivers.input.OnEmpty = [&] {
    if (during < 0) {
      during = boxes();
      for (const std::string& row : drivers.display.Rows())
        shown += row.find("Not enough memory") != std::string::npos;
    }
    // Enter until no box is left.
    if (boxes() > 0) {
      ++enters;
      drivers.input.PushKey(kbEnter);
    } else {
      drivers.input.PushCommand(cmQuit);
    }
  };
  dos::SetHeapLimit(dos::HeapHeld() + 64 * 1024);
  app.Run();
  dos::SetHeapLimit(limit);
  EXPECT_EQ(during, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(enters, 1);  // one Enter, and the news is taken
}

}  // namespace
