// The finder's size on the screen: zoomed, made larger by its corner, kept
// whole when the screen changes size; and its mask after a search.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dos/current_dir.h"
#include "finder/file_list_box.h"
#include "finder/find_dialog.h"
#include "search/model/finder_model.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/core/text.h"
#include "tv/views/desktop.h"
#include "tv/views/input_line.h"

using namespace tv;

namespace {

std::string Repeat(const char* piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += piece;
  return text;
}
// A row `width` cells wide: `left`, blanks, `right`.
std::string Line(const std::string& left, int width, const std::string& right) {
  return left + std::string(width - TextWidth(left) - TextWidth(right), ' ') + right;
}

class FindDialogLayoutTest : public ::testing::Test {
 public:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    tree.Dir("WORK");
    tree.File("WORK/README.TXT");
    tree.Dir("WORK/SUB");
    tree.Dir("WORK/SUB/a_directory_with_a_long_name");
    tree.File("WORK/SUB/a_directory_with_a_long_name/notes.txt");
    tree.File("WORK/SUB/prog.c");
    tree.MountAsC();
    ASSERT_TRUE(dos::ChDir("C:\\WORK").Ok());
  }

  // Runs the finder with `script` played into it; each of `steps` runs in
  // turn once the input is used up and no search runs, then the dialog is
  // closed with Esc.
  void RunFinder(const std::function<void()>& script,
                 const std::vector<std::function<void()>>& steps) {
    script();
    size_t next = 0;
    drivers.input.OnEmpty = [&] {
      if (Dialog() && Dialog()->FileListBox->Model().Running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
      }
      steps[next++]();
      if (next == steps.size()) {
        drivers.input.OnEmpty = nullptr;
        drivers.input.PushKey(kbEsc);
      }
    };
    OpenFindDialog("*.txt");
  }
  void RunFinder(const std::function<void()>& script, const std::function<void()>& look) {
    RunFinder(script, std::vector<std::function<void()>>{look});
  }
  TFindDialog* Dialog() const { return dynamic_cast<TFindDialog*>(TProgram::DeskTop->Current); }
  void Resize(TPoint size) {
    drivers.display.SetSize(size);
    drivers.input.PushCommand(cmScreenChanged);
  }
  // A drag with the left button from one cell of the screen to another.
  void Drag(TPoint from, TPoint to) {
    drivers.input.PushMouse(evMouseDown, from);
    drivers.input.PushMouse(evMouseMove, to);
    drivers.input.PushMouse(evMouseUp, to, 0);
  }
  // Screen row `y` of the dialog, as wide as the dialog.
  std::string DialogRow(int y) const {
    TPoint at = Dialog()->MakeGlobal({0, y});
    return drivers.display.Text(at.x, at.y, Dialog()->Size.x);
  }

  TempTree tree;
  testing_support::HeadlessDrivers drivers;
  TApplication app;
};

// Larger than it opens, the finder's list has the room, and stands in
// columns under a header: name, size, date and time, the directory, as
// much of it as the width holds.
TEST_F(FindDialogLayoutTest, TheZoomAndTheCornerGiveTheListTheRoom) {
  const char* const kHeader = "\u2551  Name         Size  Date       Time   Directory";
  const char* const kAbove = "\u2551  README.TXT      0  03/04/2021 05:06  C:\\WORK\\";
  const std::string kLong =
      "\u2551  notes.txt       0  03/04/2021 05:06  C:\\WORK\\SUB\\a_directory_with_a_long_name\\";
  const struct {
    const char* what;
    TPoint screen;
    std::function<void(FindDialogLayoutTest&)> how;
    TRect bounds;
    int titleLeft, titleRight;  // the frame's lines either side of the title
  } cases[] = {
      {"80 x 25, F5",
       {80, 25},
       [](FindDialogLayoutTest& t) { t.drivers.input.PushKey(kbF5); },
       {0, 0, 80, 23},
       30,
       31},
      {"80 x 25, moved to the corner and grown by its own",
       {80, 25},
       [](FindDialogLayoutTest& t) {
         t.Drag({20, 5}, {11, 1});
         t.Drag({61, 15}, {78, 22});
       },
       {0, 0, 79, 22},
       30,
       30},
      {"200 x 60, F5",
       {200, 60},
       [](FindDialogLayoutTest& t) { t.drivers.input.PushKey(kbF5); },
       {0, 0, 200, 58},
       90,
       91},
      {"200 x 60, grown by its corner",
       {200, 60},
       [](FindDialogLayoutTest& t) {
         t.Drag({130, 36}, {199, 58});
       },
       {69, 21, 200, 58},
       56,
       56},
  };
  for (const auto& c : cases) {
    drivers.display.SetSize(c.screen);
    app.ScreenChanged();
    std::vector<std::string> rows;
    RunFinder(
        [&] {
          drivers.input.PushKey(kbEnter);
          c.how(*this);
        },
        [&] {
          EXPECT_EQ(Dialog()->GetBounds(), c.bounds) << c.what;
          int w = Dialog()->Size.x, h = Dialog()->Size.y;
          for (int y : {0, 3, 4, 5, h - 5, h - 3, h - 1})
            rows.push_back(DialogRow(y));
          EXPECT_EQ(rows,
                    (std::vector<std::string>{
                        "\u2554\u2550[\u25A0]" + Repeat("\u2550", c.titleLeft) + " C:\\WORK " +
                            Repeat("\u2550", c.titleRight) + "[\u2191]\u2550\u2557",
                        Line(kHeader, w, "  \u2551"),
                        Line(kAbove, w, "\u25B2 \u2551"),
                        Line(CutToWidth(kLong, w - 3), w, "\u25A0 \u2551"),
                        Line("\u2551", w, "\u25BC \u2551"),
                        Line("\u2551    List   \u2584     Print  \u2584    Cancel  \u2584", w,
                             "# Records:    2   \u2551"),
                        "\u255A" + Repeat("\u2550", w - 3) + "\u2500\u2518",
                    }))
              << c.what;
          // Left as the Part opens it, so that the next finder does too.
          if (Dialog()->Zoomed())
            drivers.input.PushKey(kbF5);
        });
  }
}

TEST_F(FindDialogLayoutTest, AtItsOwnSizeTheLongDirectoryIsCut) {
  RunFinder([&] { drivers.input.PushKey(kbEnter); },
            [&] {
              EXPECT_EQ(Dialog()->GetBounds(), TRect(9, 4, 71, 19));
              EXPECT_EQ(DialogRow(5),
                        "\u2551  notes.txt    03/04/2021 05:06 "
                        "C:\\WORK\\SUB\\a_directory_wi\u25A0 \u2551");
            });
}

TEST_F(FindDialogLayoutTest, TheNextFinderOpensZoomedWhenTheLastClosedZoomed) {
  auto bounds = [&](const std::function<void()>& script) {
    TRect seen;
    RunFinder(script, [&] { seen = Dialog()->GetBounds(); });
    return seen;
  };
  EXPECT_EQ(bounds([&] { drivers.input.PushKey(kbF5); }), TRect(0, 0, 80, 23));
  EXPECT_EQ(bounds([] {}), TRect(0, 0, 80, 23));
  // Zoomed, it follows the desktop, and opens on the new one so.
  EXPECT_EQ(bounds([&] { Resize({100, 30}); }), TRect(0, 0, 100, 28));
  EXPECT_EQ(bounds([] {}), TRect(0, 0, 100, 28));
  // F5 in a finder that opened zoomed brings it to its own size, centred.
  EXPECT_EQ(bounds([&] { drivers.input.PushKey(kbF5); }), TRect(19, 6, 81, 21));
  EXPECT_EQ(bounds([] {}), TRect(19, 6, 81, 21));
}

TEST_F(FindDialogLayoutTest, AShrunkScreenKeepsTheButtonsAndTheCounterOnIt) {
  const char* const kButtons =
      "\u2551    List   \u2584     Print  \u2584    Cancel  \u2584    # Records:    2   \u2551";
  const struct {
    const char* what;
    std::function<void(FindDialogLayoutTest&)> before;
    TPoint screen;
    TRect bounds, back;  // on the small screen, and on 80 x 25 again
  } cases[] = {
      {"66 x 19", [](FindDialogLayoutTest&) {}, {66, 19}, {2, 1, 64, 16}, {9, 4, 71, 19}},
      {"64 x 18, the least",
       [](FindDialogLayoutTest&) {},
       {64, 18},
       {1, 0, 63, 15},
       {9, 4, 71, 19}},
      {"64 x 18, moved to the lower right first",
       [](FindDialogLayoutTest& t) {
         t.Drag({20, 5}, {29, 9});
       },
       {64, 18},
       {2, 1, 64, 16},
       {18, 8, 80, 23}},
      {"64 x 18, zoomed",
       [](FindDialogLayoutTest& t) { t.drivers.input.PushKey(kbF5); },
       {64, 18},
       {0, 0, 64, 16},
       {0, 0, 80, 23}},
  };
  for (const auto& c : cases) {
    RunFinder(
        [&] {
          drivers.input.PushKey(kbEnter);
          c.before(*this);
          Resize(c.screen);
        },
        [&] {
          EXPECT_EQ(Dialog()->GetBounds(), c.bounds) << c.what;
          int buttons = Dialog()->Size.y - 3;
          TPoint at = Dialog()->MakeGlobal({0, buttons});
          std::string row = drivers.display.Text(at.x, at.y, Dialog()->Size.x);
          if (Dialog()->Size.x == 62) {
            EXPECT_EQ(row, kButtons) << c.what;
          } else {
            EXPECT_EQ(row, Line("\u2551    List   \u2584     Print  \u2584    Cancel  \u2584",
                                Dialog()->Size.x, "# Records:    2   \u2551"))
                << c.what;
          }
          // The bottom frame is the screen's last row but the status line's.
          EXPECT_LE(Dialog()->MakeGlobal({0, Dialog()->Size.y}).y, c.screen.y - 1) << c.what;
          // Back to the screen it opened on: its own place again.
          drivers.display.SetSize({80, 25});
          app.ScreenChanged();
          EXPECT_EQ(Dialog()->GetBounds(), c.back) << c.what;
          if (Dialog()->Zoomed())
            drivers.input.PushKey(kbF5);
        });
  }
}

TEST_F(FindDialogLayoutTest, TheMaskIsSelectedAfterASearch) {
  // Typed, the mask has the caret at its end; once the search is over (the
  // list has the focus), what is typed next in the mask replaces it.
  const struct {
    const char* what;
    std::vector<uint16_t> after;
    const char* mask;
  } cases[] = {
      {"back from the list by Shift+Tab", {kbShiftTab}, "*.c"},
      {"back by its label's key", {kbAltF}, "*.c"},
      {"to the list and back", {kbTab, kbShiftTab, kbShiftTab}, "*.c"},
  };
  for (const auto& c : cases) {
    std::string mask;
    RunFinder(
        [&] {
          drivers.input.PushText("\\WORK\\*.TXT");
          drivers.input.PushKey(kbEnter);
        },
        {[&] {
           for (uint16_t key : c.after)
             drivers.input.PushKey(key);
           drivers.input.PushText("*.c");
         },
         [&] { mask = Dialog()->MaskLine->Data; }});
    EXPECT_EQ(mask, c.mask) << c.what;
  }
}

TEST_F(FindDialogLayoutTest, AMaskEditedWhileTheSearchRanStaysAsItWasEdited) {
  // The walk holds after its first directory until the edit is made.
  std::atomic<bool> release{false};
  std::atomic<int> read{0};
  TParallelWalk::Options options;
  options.AfterRead = [&](const std::string&) {
    if (read.fetch_add(1) >= 1)
      while (!release)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  TFinderModel model(options);
  drivers.input.PushText("\\*.TXT");
  drivers.input.PushKey(kbEnter);
  drivers.input.PushKey(kbBack);
  int step = 0;
  std::string mask;
  bool ranWhileEdited = false;
  drivers.input.OnEmpty = [&] {
    if (step == 0) {
      ranWhileEdited = model.Running();
      release = true;
      step = 1;
    } else if (model.Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else if (step == 1) {
      drivers.input.PushText("*.c");
      step = 2;
    } else {
      mask = Dialog()->MaskLine->Data;
      drivers.input.OnEmpty = nullptr;
      drivers.input.PushKey(kbEsc);
    }
  };
  OpenFindDialog("*.txt", &model);
  release = true;
  EXPECT_TRUE(ranWhileEdited);
  EXPECT_EQ(mask, "\\*.TX*.c");
}

}  // namespace
