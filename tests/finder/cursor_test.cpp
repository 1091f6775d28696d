// The terminal's cursor stands on the chosen line of the finder's list, so
// that a screen reader that follows it reads that line.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dos/current_dir.h"
#include "finder/file_list_box.h"
#include "finder/find_dialog.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"

using namespace tv;

namespace {

TEST(ListCursorTest, FollowsTheChosenLine) {
  TempTree tree;
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
    tree.File(name);
  tree.MountAsC();
  ASSERT_TRUE(dos::ChDir("C:\\").Ok());
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  // Enter lists; once the search is over, Tab goes to the list and Down to
  // its second line.
  drivers.input.PushKey(kbEnter);
  bool typed = false;
  drivers.input.OnEmpty = [&] {
    auto* dialog = dynamic_cast<TFindDialog*>(TProgram::DeskTop->Current);
    if (dialog && dialog->FileListBox->Model().Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    if (!typed) {
      typed = true;
      drivers.input.PushKey(kbTab);
      drivers.input.PushKey(kbDown);
      return;
    }
    drivers.input.OnEmpty = nullptr;
    TPoint second = TProgram::DeskTop->Current->MakeGlobal({3, 5});  // B.TXT
    EXPECT_EQ(drivers.display.CursorPos(), second);
    EXPECT_EQ(drivers.display.Text(second.x, second.y, 5), "B.TXT");
    drivers.input.PushKey(kbEsc);
  };
  OpenFindDialog("*.txt");
}

}  // namespace
