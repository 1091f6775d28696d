// The terminal's cursor stands on the chosen line of the finder's list, so
// that a screen reader that follows it reads that line.
#include <gtest/gtest.h>

#include "dos/current_dir.h"
#include "finder/file_list_box.h"
#include "finder/find_dialog.h"
#include "support/finder_run.h"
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
  // Enter lists and the list takes the focus; once the search is over,
  // Down goes to its second line.
  testing_support::ListThenType(drivers, {kbDown}, [&] {
    TPoint second = TProgram::DeskTop->Current->MakeGlobal({3, 5});  // B.TXT
    EXPECT_EQ(drivers.display.CursorPos(), second);
    EXPECT_EQ(drivers.display.Text(second.x, second.y, 5), "B.TXT");
  });
}

}  // namespace
