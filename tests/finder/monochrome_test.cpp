// The finder on a screen without colours: in reverse and bold video alone
// the chosen line, the focused control and the hot keys still stand out.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dos/current_dir.h"
#include "finder/file_list_box.h"
#include "finder/find_dialog.h"
#include "finder/finder_commands.h"
#include "support/finder_run.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"
#include "tv/views/menu_bar.h"

using namespace tv;

namespace {

// The attributes that a terminal without colours shows as themselves:
// normal, bold, reverse, reverse and bold (and the window shadow, shown as
// normal video).
const std::set<uint8_t> kMonochrome = {0x07, 0x0F, 0x70, 0x7F, 0x08, 0x00};

// The headless screen without colours, from before the application is
// built.
struct MonochromeDrivers : testing_support::HeadlessDrivers {
  MonochromeDrivers() { display.SetColors(0); }
};

class MonochromeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("A.TXT");
    tree.File("B.TXT");
    tree.File("C.TXT");
    tree.MountAsC();
    ASSERT_TRUE(dos::ChDir("C:\\").Ok());
  }

  // Runs the finder: Enter lists, then, once the search is over, `keys`;
  // `look` runs once they are used up, then Esc closes the dialog.
  void RunFinder(std::initializer_list<uint16_t> keys, const std::function<void()>& look) {
    testing_support::ListThenType(drivers, keys, look);
  }
  uint8_t DialogAttr(int x, int y) const {
    TPoint at = TProgram::DeskTop->Current->MakeGlobal({x, y});
    return drivers.display.Attr(at.x, at.y);
  }
  void ExpectOnlyMonochrome() const {
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 80; ++x)
        EXPECT_TRUE(kMonochrome.count(drivers.display.Attr(x, y)))
            << "attribute " << std::hex << int(drivers.display.Attr(x, y)) << " at " << std::dec
            << x << "," << y;
  }

  TempTree tree;
  MonochromeDrivers drivers;
  TApplication app;
};

TEST_F(MonochromeTest, TheChosenLineStandsOutOfTheList) {
  // The list has the focus after the search: Down to the second file.
  RunFinder({kbDown}, [&] {
    ExpectOnlyMonochrome();
    uint8_t chosen = DialogAttr(3, 5);  // B.TXT, rows from the dialog's top
    EXPECT_NE(chosen, DialogAttr(3, 4));
    EXPECT_NE(chosen, DialogAttr(3, 6));
    EXPECT_EQ(DialogAttr(3, 4), DialogAttr(3, 6));
    // The list stands apart from the dialog around it.
    EXPECT_NE(DialogAttr(3, 4), DialogAttr(1, 4));
  });
}

TEST_F(MonochromeTest, TheFocusedButtonAndTheHotKeysStandOut) {
  // From the list, which has the focus after the search: Tab to List, Tab
  // to Print.
  RunFinder({kbTab, kbTab}, [&] {
    ExpectOnlyMonochrome();
    // Row 12: List at columns 3-12, Print 16-25, Cancel 29-38; the titles
    // start at 5, 18 and 30 with their hot keys.
    uint8_t print = DialogAttr(19, 12), list = DialogAttr(7, 12), cancel = DialogAttr(32, 12);
    EXPECT_NE(print, list);
    EXPECT_EQ(list, cancel);
    EXPECT_NE(DialogAttr(5, 12), list);             // the L of List
    EXPECT_NE(DialogAttr(30, 12), cancel);          // the C of Cancel
    EXPECT_NE(DialogAttr(3, 2), DialogAttr(4, 2));  // the F of "File Mask:"
    // The status line's " Alt-X Exit": the key stands out of its text.
    EXPECT_NE(drivers.display.Attr(2, 24), drivers.display.Attr(9, 24));
  });
}

TEST(ColourScreenTest, KeepsItsColours) {
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  app.Redraw();
  EXPECT_EQ(drivers.display.Attr(9, 24), 0x70);   // the status line, black on gray
  EXPECT_EQ(drivers.display.Attr(2, 24), 0x74);   // its key Alt-X, red
  EXPECT_EQ(drivers.display.Attr(40, 10), 0x71);  // the desktop, blue on gray
}

}  // namespace
