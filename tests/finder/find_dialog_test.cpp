// The finder dialog on the headless screen, over a small tree mounted as C:.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/info_window.h"
#include "dos/current_dir.h"
#include "finder/count_view.h"
#include "finder/file_list_box.h"
#include "finder/filter_line.h"
#include "finder/find_dialog.h"
#include "finder/finder_commands.h"
#include "finder/mask_history.h"
#include "search/model/finder_model.h"
#include "search/order/file_collection.h"
#include "support/file_entries.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/core/history_list.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/input_line.h"

using namespace tv;

namespace {

// 2021-03-04 05:06 UTC and a later minute, in the process's local time.
constexpr std::time_t kOld = TempTree::kTime;
// An hour later, so a file with this time is listed at 06:06 where one with kOld is listed at
// 05:06.
constexpr std::time_t kNew = TempTree::kTime + 3600;

// The frame characters take several bytes each, so the string constructor that repeats a single
// char can't make these rows.
std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i)
    all += text;
  return all;
}

// Gives each test a tree with two files called README.TXT, which differ in directory, size and
// time, so that sorting has a tie to break. A.PAS is outside WORK, so a search that starts in the
// current directory doesn't reach it.
class FindDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected lines hold clock times, so the zone has to be fixed; tzset() makes the C
    // library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    tree.Dir("WORK");
    tree.File("WORK/README.TXT", "", kOld);
    tree.Dir("WORK/SUB");
    tree.File("WORK/SUB/README.TXT", "12345", kNew);
    tree.File("WORK/SUB/notes.txt", "", kOld);
    tree.File("WORK/SUB/prog.c", "", kOld);
    tree.Dir("SRC");
    tree.File("SRC/A.PAS", "", kOld);
    tree.MountAsC();
    // Needs the mount made just before. A failure here is fatal, and the test body is then not
    // run.
    ASSERT_TRUE(dos::ChDir("C:\\WORK").Ok());
  }

  // Runs the finder with `script` played into it; `look` runs once the
  // script is used up and no search runs, then the dialog is closed with
  // Esc.
  void RunFinder(const std::function<void()>& script, const std::function<void()>& look) {
    // Runs before the dialog exists, so a script can only queue input; whatever needs Dialog()
    // belongs in `look`.
    script();
    drivers.input.OnEmpty = [&] {
      if (Dialog() && Dialog()->FileListBox->Model().Running()) {
        // Returning without any input lets the dialog's loop go round again and take in what the
        // search has found; the hook is called again when the queue is still empty.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
      }
      drivers.input.OnEmpty = nullptr;
      look();
      // Queued after `look`, so that input which `look` itself leaves behind, such as a key to
      // close a message box, is handled first.
      drivers.input.PushKey(kbEsc);
    };
    // Comes back only once the dialog has closed. The results stay in the fixture's model, where a
    // test can still read them or open another finder on them.
    OpenFindDialog("*.txt", &finder);
  }

  // The dialog while it runs: the one modal view on the desktop.
  TFindDialog* Dialog() const { return dynamic_cast<TFindDialog*>(TProgram::DeskTop->Current); }
  TFileListBox* List() const {
    for (TView* v : Dialog()->Subviews())
      if (auto* list = dynamic_cast<TFileListBox*>(v))
        return list;
    return nullptr;
  }
  // Asks for up to 255 characters a line, so the text comes whole even where the screen cuts it.
  std::vector<std::string> ListLines() const {
    std::vector<std::string> lines;
    TFileListBox* list = List();
    for (int i = 0; i < list->Range; ++i)
      lines.push_back(list->GetText(i, 255));
    return lines;
  }
  // The text of row `y` of the dialog, from its left edge, `width` cells.
  std::string DialogRow(int y, int x = 0, int width = 62) const {
    // Going through MakeGlobal() keeps the rows right wherever the dialog stands and whatever the
    // screen's size. It works only while the dialog runs.
    TPoint at = Dialog()->MakeGlobal({x, y});
    return drivers.display.Text(at.x, at.y, width);
  }

  // Handles the scripted events at once, as the dialog's loop would.
  void Pump() {
    // `look` is called from within the dialog's wait for input, so keys pushed there would
    // otherwise wait until it returns. This stops as soon as the queue is empty and does not wait
    // for a search.
    while (!drivers.input.Empty()) {
      TEvent e;
      app.GetEvent(e);
      if (e.what != evNothing)
        Dialog()->HandleEvent(e);
    }
  }

  // Destroyed in reverse order: the model and the application go before the drivers, and the
  // mounted tree goes last.
  TempTree tree;
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  TFinderModel finder;
};

TEST_F(FindDialogTest, OpensCentredOnTheCurrentDirectoryWithTheDefaultMask) {
  RunFinder([] {},
            [&] {
              // The desktop is 80 x 23, so the left edge is (80 - 62) / 2 = 9 and the top (23 -
              // 15) / 2 = 4; the right and bottom edges are exclusive.
              EXPECT_EQ(Dialog()->GetBounds(), TRect(9, 4, 71, 19));  // 62 x 15 in the desktop
              EXPECT_NE(DialogRow(0).find(" C:\\WORK "), std::string::npos);
              EXPECT_EQ(DialogRow(2, 2, 12), " File Mask: ");
              EXPECT_EQ(DialogRow(2, 16, 5), "*.txt");
              EXPECT_EQ(DialogRow(12, 43, 16), "# Records:      ");  // blank counter
              EXPECT_EQ(DialogRow(12, 3, 10), "  List   \u2584");
              EXPECT_EQ(Dialog()->Current, Dialog()->MaskLine);
            });
}

TEST_F(FindDialogTest, EnterInTheMaskLineListsSortedByNameThenNewestFirst) {
  RunFinder([&] { drivers.input.PushKey(kbEnter); },
            [&] {
              // Of the two equal names the one from 06:06 comes before the one from 05:06. Capital
              // letters come before small ones, which puts README.TXT ahead of notes.txt.
              EXPECT_EQ(ListLines(), (std::vector<std::string>{
                                         "README.TXT   03/04/2021 06:06 C:\\WORK\\SUB\\",
                                         "README.TXT   03/04/2021 05:06 C:\\WORK\\",
                                         "notes.txt    03/04/2021 05:06 C:\\WORK\\SUB\\",
                                     }));
              EXPECT_EQ(List()->Model().CountText(), "3");
              EXPECT_EQ(DialogRow(12, 54, 5), "   3 ");  // ends one before the edge
              // The search goes down into SUB, yet the current directory must be as it was.
              EXPECT_EQ(dos::GetDir(), "C:\\WORK");
              // The list lines are drawn one column in.
              EXPECT_EQ(DialogRow(4, 2, 12), " README.TXT ");
            });
}

TEST_F(FindDialogTest, AfterANarrowScreenTheDialogHasItsOwnLayoutAgain) {
  RunFinder([&] { drivers.input.PushKey(kbEnter); },
            [&] {
              std::vector<std::string> rows;
              // All 15 rows at the dialog's own size, kept to compare with after the screen has
              // changed twice.
              for (int y = 0; y < 15; ++y)
                rows.push_back(DialogRow(y));
              // 50 columns are fewer than the dialog's 62, so it can't keep its layout there; only
              // the state after the return to 80 is checked.
              for (TPoint size : {TPoint{50, 25}, TPoint{80, 25}}) {
                drivers.display.SetSize(size);
                app.ScreenChanged();
              }
              EXPECT_EQ(Dialog()->GetBounds(), TRect(9, 4, 71, 19));
              EXPECT_EQ(DialogRow(2, 0, 22), "\u2551  File Mask:   *.txt ");
              EXPECT_EQ(DialogRow(2, 58, 4), " \u2590\u2193\u2551");  // the history icon
              EXPECT_EQ(DialogRow(4, 0, 14), "\u2551  README.TXT ");
              EXPECT_EQ(DialogRow(12, 43, 19), "# Records:    3   \u2551");
              EXPECT_EQ(DialogRow(12, 0, 14), "\u2551    List   \u2584 ");
              // The checks above pin down known texts; this loop catches a change in any other
              // cell.
              for (int y = 0; y < 15; ++y)
                EXPECT_EQ(DialogRow(y), rows[y]) << "row " << y;
            });
}

TEST_F(FindDialogTest, AnAbsoluteMaskSearchesThereRetitlesAndComesBack) {
  RunFinder(
      [&] {
        // The mask is selected when the finder opens, so the typed text replaces *.txt and is not
        // added to it.
        drivers.input.PushText("C:\\SRC\\*.PAS");
        drivers.input.PushKey(kbEnter);
      },
      [&] {
        EXPECT_EQ(ListLines(),
                  (std::vector<std::string>{"A.PAS        03/04/2021 05:06 C:\\SRC\\"}));
        EXPECT_NE(DialogRow(0).find(" C:\\SRC "), std::string::npos);  // kept after the search
        // The title stays on the directory searched, while the current directory is the old one
        // again.
        EXPECT_EQ(dos::GetDir(), "C:\\WORK");
      });
}

TEST_F(FindDialogTest, ALongTitleKeepsTheDirectorySearched) {
  std::string deep = "SRC";
  for (const char* level : {"level01", "level02", "level03", "level04", "level05", "level06",
                            "level07", "the_directory_searched"}) {
    // Each level is made before the next one goes inside it.
    deep += "/";
    deep += level;
    tree.Dir(deep);
  }
  tree.File(deep + "/x.txt", "", kOld);
  ASSERT_TRUE(dos::ChDir("C:\\SRC\\level01\\level02\\level03\\level04\\level05\\level06\\"
                         "level07\\the_directory_searched")
                  .Ok());
  // The full path takes 6 + 7 * 8 + 23 = 85 cells. Cut from the left at a backslash, the dots and
  // the last four names take 3 + 3 * 8 + 23 = 50, which just fits; one more level would make it
  // 58.
  RunFinder([&] { drivers.input.PushKey(kbEnter); },
            [&] {
              // 50 cells between the blanks, after the close icon and a blank.
              EXPECT_EQ(DialogRow(0, 0, 57),
                        "\u2554\u2550[\u25A0] ...\\level05\\level06\\level07\\the_directory_"
                        "searched ");
              EXPECT_EQ(ListLines().size(), 1u);
            });
}

// Ctrl+S in the list goes through the other orders and back; the title
// says which, the focused file stays focused, and a new search keeps the
// order chosen.
TEST_F(FindDialogTest, CtrlSInTheListGoesThroughTheOrders) {
  tree.File("WORK/big.txt", std::string(100, 'x'), kOld - 60);
  RunFinder(
      [&] {
        drivers.input.PushKey(kbEnter);  // the list takes the focus
      },
      [&] {
        const std::string sub = "README.TXT   03/04/2021 06:06 C:\\WORK\\SUB\\";
        const std::string top = "README.TXT   03/04/2021 05:06 C:\\WORK\\";
        const std::string notes = "notes.txt    03/04/2021 05:06 C:\\WORK\\SUB\\";
        const std::string big = "big.txt      03/04/2021 05:05 C:\\WORK\\";
        using Lines = std::vector<std::string>;
        EXPECT_EQ(ListLines(), (Lines{sub, top, big, notes}));
        EXPECT_EQ(Dialog()->Current, List());
        drivers.input.PushKey(kbDown);
        drivers.input.PushKey(kbDown);  // big.txt
        Pump();
        ASSERT_EQ(List()->Focused, 2);
        const struct {
          const char* title;
          Lines lines;
          int focused;
        } steps[] = {
            {" C:\\WORK [newest first] ", {sub, top, notes, big}, 3},
            {" C:\\WORK [largest first] ", {big, sub, top, notes}, 0},
            {" C:\\WORK [by directory] ", {top, big, sub, notes}, 1},
            {" C:\\WORK ", {sub, top, big, notes}, 2},
        };
        for (const auto& step : steps) {
          drivers.input.PushKey(kbCtrlS);
          Pump();
          EXPECT_EQ(ListLines(), step.lines) << step.title;
          EXPECT_EQ(List()->Focused, step.focused) << step.title;
          EXPECT_NE(DialogRow(0).find(step.title), std::string::npos) << DialogRow(0);
        }
        // Chosen once, it holds for the next search.
        drivers.input.PushKey(kbCtrlS);
        drivers.input.PushKey(kbEnter);
        Pump();
        EXPECT_EQ(ListLines(), (Lines{sub, top, notes, big}));
      });
}

// The list asks the finder before it takes the focus: a mask being edited
// for the next search keeps it; the mask searched, or the focus elsewhere,
// does not.
TEST_F(FindDialogTest, AMaskBeingEditedKeepsTheFocusFromTheList) {
  RunFinder([&] { drivers.input.PushKey(kbEnter); },
            [&] {
              TInputLine* mask = Dialog()->MaskLine;
              const struct {
                const char* text;
                bool maskFocused;
                bool keeps;
              } cases[] = {
                  {"*.c", true, true},
                  {"*.txt", true, false},
                  {"*.c", false, false},
              };
              for (const auto& c : cases) {
                mask->SetData(c.text);
                if (c.maskFocused)
                  mask->Select();
                else
                  List()->Select();
                EXPECT_EQ(Message(Dialog(), evBroadcast, cmKeepsFocus, List()) != nullptr, c.keeps)
                    << c.text << (c.maskFocused ? " in the mask" : " with the list focused");
              }
              mask->SetData("*.txt");
            });
}

// A key (here the mask's hot key) that comes after a search began and
// before its first lines show leaves the focus where the user has it: the
// lines that come later do not pull it to the list.
TEST_F(FindDialogTest, AKeyAfterTheSearchBeganKeepsTheFocusWhereTheUserHasIt) {
  RunFinder([&] { drivers.input.PushKey(kbEnter); },
            [&] {
              TInputLine* mask = Dialog()->MaskLine;
              mask->Select();
              // The mask as searched, untouched since: the lines take the focus.
              EXPECT_EQ(Message(Dialog(), evBroadcast, cmKeepsFocus, List()), nullptr);
              TEvent key{};
              key.what = evKeyDown;
              key.keyDown.keyCode = kbAltF;
              Dialog()->HandleEvent(key);
              EXPECT_EQ(Dialog()->Current, mask);
              EXPECT_NE(Message(Dialog(), evBroadcast, cmKeepsFocus, List()), nullptr);
              // The list focused already: nothing to keep.
              List()->Select();
              EXPECT_EQ(Message(Dialog(), evBroadcast, cmKeepsFocus, List()), nullptr);
            });
}

TEST_F(FindDialogTest, EnterInTheListRunsListToo) {
  RunFinder(
      [&] {
        drivers.input.PushKey(kbTab);  // to the list
        drivers.input.PushKey(kbEnter);
      },
      [&] {
        // Enter starts the search without taking the focus away from the list.
        EXPECT_EQ(Dialog()->Current, List());
        EXPECT_EQ(List()->Range, 3);
      });
}

TEST_F(FindDialogTest, TabVisitsTheControlsInOrder) {
  std::vector<std::string> seen;
  RunFinder(
      [&] {
        // Five controls, so the fifth Tab is back at the mask line.
        for (int i = 0; i < 5; ++i)
          drivers.input.PushKey(kbTab);
      },
      [&] { EXPECT_EQ(Dialog()->Current, Dialog()->MaskLine); });
  // Step by step: input line, list, List, Print, Cancel.
  auto* d = new TFindDialog("T", "*.txt");
  // This dialog is never inserted into the desktop, so the test steps through it directly and
  // deletes it at the end. Each control is noted before the step that leaves it, which makes
  // order[0] the one focused at the start.
  std::vector<TView*> order;
  for (int i = 0; i < 5; ++i) {
    order.push_back(d->Current);
    d->SelectNext(false);
  }
  EXPECT_EQ(order[0], d->MaskLine);
  EXPECT_NE(dynamic_cast<TFileListBox*>(order[1]), nullptr);
  for (int i = 2; i < 5; ++i)
    EXPECT_NE(order[i], order[i - 1]);
  EXPECT_EQ(d->Current, d->MaskLine);  // wrapped around
  delete d;
}

TEST_F(FindDialogTest, AMissingDirectoryIsReportedAndLeavesAnEmptyList) {
  std::vector<std::string> rows;
  RunFinder(
      [&] {
        // The tree has no such directory, so the search can't start and a message box opens over
        // the finder.
        drivers.input.PushText("C:\\NOPE\\*.TXT");
        drivers.input.PushKey(kbEnter);
      },
      [&] {
        // The message box is up: its rows name the directory and why.
        rows = drivers.display.Rows();
        // The Esc that RunFinder() adds comes after this key and so reaches the finder, not the
        // box.
        drivers.input.PushKey(kbEnter);  // closes it
      });
  std::string all;
  // Joined into one string because the test doesn't depend on which row of the box holds which
  // text.
  for (const std::string& r : rows)
    all += r;
  EXPECT_NE(all.find("C:\\NOPE"), std::string::npos);
  EXPECT_NE(all.find("path not found"), std::string::npos);
  // Zero is shown as a number; a finder that has not searched yet has a blank counter instead.
  EXPECT_EQ(finder.CountText(), "0");
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
}

TEST_F(FindDialogTest, ListingTwiceKeepsOnlyTheSecondResult) {
  RunFinder(
      [&] {
        // Everything is queued in one go, so the second Enter can come while the first search
        // still runs. None of its three .txt files may then turn up in the list or in the count.
        drivers.input.PushKey(kbEnter);
        drivers.input.PushKey(kbAltF);  // back to the mask
        drivers.input.PushText("*.c");
        drivers.input.PushKey(kbEnter);
      },
      [&] {
        EXPECT_EQ(ListLines(),
                  (std::vector<std::string>{"prog.c       03/04/2021 05:06 C:\\WORK\\SUB\\"}));
        EXPECT_EQ(List()->Model().CountText(), "1");
      });
}

TEST_F(FindDialogTest, AReopenedFinderShowsTheLastSearchUntilANewOneReplacesIt) {
  RunFinder(
      [&] {
        drivers.input.PushText("C:\\SRC\\*.PAS");
        drivers.input.PushKey(kbEnter);
      },
      [] {});
  // The current directory is back at WORK, so the SRC title seen next can only come from the
  // search kept in the model.
  ASSERT_EQ(dos::GetDir(), "C:\\WORK");
  // Opened again: the last mask, its directory as the title, its list and
  // its count.
  RunFinder([] {},
            [&] {
              EXPECT_EQ(Dialog()->MaskLine->Data, "C:\\SRC\\*.PAS");
              EXPECT_NE(DialogRow(0).find(" C:\\SRC "), std::string::npos);
              EXPECT_EQ(ListLines(),
                        (std::vector<std::string>{"A.PAS        03/04/2021 05:06 C:\\SRC\\"}));
              EXPECT_EQ(DialogRow(12, 54, 5), "   1 ");
            });
  // A new search replaces it, and the next finder shows that one.
  RunFinder(
      [&] {
        // A mask without a directory searches from the current one, so the title has to go back
        // from SRC to WORK.
        drivers.input.PushText("*.c");
        drivers.input.PushKey(kbEnter);
      },
      [] {});
  RunFinder([] {},
            [&] {
              EXPECT_EQ(Dialog()->MaskLine->Data, "*.c");
              EXPECT_NE(DialogRow(0).find(" C:\\WORK "), std::string::npos);
              EXPECT_EQ(
                  ListLines(),
                  (std::vector<std::string>{"prog.c       03/04/2021 05:06 C:\\WORK\\SUB\\"}));
              EXPECT_EQ(DialogRow(12, 54, 5), "   1 ");
            });
}

TEST_F(FindDialogTest, EscCancelAndTheCloseIconEndTheDialog) {
  for (int way = 0; way < 3; ++way) {
    // The input is chosen inside the hook because the click needs the dialog's place on the
    // screen, which is known only while it runs.
    drivers.input.OnEmpty = [&, way] {
      drivers.input.OnEmpty = nullptr;
      if (way == 0)
        drivers.input.PushKey(kbEsc);
      if (way == 1)
        drivers.input.PushKey(kbAltC);
      // The frame's top row starts with a corner, a line and a bracket, so the middle of the close
      // icon is cell 3.
      if (way == 2)
        drivers.input.PushClick(Dialog()->MakeGlobal({3, 0}));
    };
    OpenFindDialog("*.txt");
    // That OpenFindDialog() came back shows that the loop ended; this shows that the dialog has
    // also left the desktop.
    EXPECT_EQ(TProgram::DeskTop->Current, nullptr) << way;
  }
}

TEST_F(FindDialogTest, TheCounterShowsTheCountAndLeavesTheBroadcastForOthers) {
  // A plain dialog with just the counter in it, so that nothing else in a finder can set the
  // number.
  auto* dialog = new TDialog(TRect(0, 0, 20, 5), "");
  auto* counter = new TCountView(TRect(1, 1, 6, 2));
  dialog->Insert(counter);
  TProgram::DeskTop->Insert(dialog);
  auto files = std::make_unique<TFileCollection>(50, 10);
  for (int i = 0; i < 42; ++i)
    files->Insert(MakeEntry("F" + std::to_string(i), "C:\\").release());
  finder.TakeList(std::move(files));
  // Set after the list is in the model and before the broadcast, on which the counter fetches the
  // new count from here.
  counter->Model = &finder;
  TEvent e;
  e.what = evBroadcast;
  e.message.command = cmCountChanged;
  counter->HandleEvent(e);
  EXPECT_EQ(e.what, evBroadcast);  // not cleared
  EXPECT_EQ(counter->CountText, "42");
  TPoint at = counter->MakeGlobal({0, 0});
  // Five cells: the number ends at the fourth and the last stays blank.
  EXPECT_EQ(drivers.display.Text(at.x, at.y, 5), "  42 ");
  // In the colours of the mask input line.
  EXPECT_EQ(drivers.display.Attr(at.x, at.y), 0x1F);
}

TEST_F(FindDialogTest, AGrowingCountKeepsItsSizeBeforeThePlus) {
  auto* dialog = new TDialog(TRect(0, 0, 20, 5), "");
  auto* counter = new TCountView(TRect(1, 1, 6, 2));
  dialog->Insert(counter);
  TProgram::DeskTop->Insert(dialog);
  // The plus takes the last of the five cells and leaves four for the number. 1234 still fits;
  // 12345 does not and becomes 12k. The number keeps its right edge, so 7 has three blanks before
  // it.
  const struct {
    const char* count;
    const char* shown;
  } cases[] = {
      {"7", "   7+"},      {"1234", "1234+"},    {"12345", " 12k+"},    {"138394", "138k+"},
      {"999999", "999k+"}, {"1234567", "1.2M+"}, {"12345678", " 12M+"}, {"1000000000", "1.0G+"},
  };
  TPoint at = counter->MakeGlobal({0, 0});
  for (const auto& c : cases) {
    // Set by hand and drawn directly, as this counter has no model to fetch a count from.
    counter->CountText = c.count;
    counter->Growing = true;
    counter->DrawView();
    EXPECT_EQ(drivers.display.Text(at.x, at.y, 5), c.shown) << c.count;
  }
}

TEST(CountView, ShowsCountsInFiveColumns) {
  // With all five columns free, 12345 stays whole and 123456 is the first to be shortened. Digits
  // are cut and not rounded: 999999 gives 999k and 1999999 gives 1.9M. A decimal is shown only
  // after a single digit, hence 1.2M but 12M. Empty text stays empty.
  const struct {
    const char* count;
    const char* shown;
  } cases[] = {
      {"", ""},
      {"0", "0"},
      {"1234", "1234"},
      {"12345", "12345"},
      {"123456", "123k"},
      {"999999", "999k"},
      {"1234567", "1.2M"},
      {"12345678", "12M"},
      {"1999999", "1.9M"},
      {"999999999", "999M"},
      {"1000000000", "1.0G"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TCountView::ShownText(c.count, 5), c.shown) << c.count;
}

TEST_F(FindDialogTest, TheMaskHistoryDropsDownInsideTheFinderAtEverySize) {
  HistorySet(kMaskHistoryId, {"*.c", "C:\\SRC\\*.PAS"});
  // The usual screen, a small one and a large one. The finder's rows have to read the same on
  // each, since DialogRow() counts from the dialog's own corner.
  for (TPoint size : {TPoint{80, 25}, TPoint{64, 18}, TPoint{200, 60}}) {
    drivers.display.SetSize(size);
    app.ScreenChanged();
    RunFinder([&] { drivers.input.PushKey(kbDown); },
              [&] {
                // The mask first, then the masks searched before, within
                // the finder's frame.
                EXPECT_EQ(DialogRow(1), "\u2551             \u2554\u2550[\u25A0]" +
                                            Repeat("\u2550", 41) + "\u2557\u2551")
                    << size.x << "x" << size.y;
                EXPECT_EQ(DialogRow(2), "\u2551  File Mask: \u2551 *.txt" + std::string(39, ' ') +
                                            "\u25B2\u2551");
                EXPECT_EQ(DialogRow(3),
                          "\u2551             \u2551 *.c" + std::string(41, ' ') + "\u25A0\u2551");
                EXPECT_EQ(DialogRow(4), "\u2551             \u2551 C:\\SRC\\*.PAS" +
                                            std::string(32, ' ') + "\u25BC\u2551");
                // The box starts at cell 14 and is 1 + 45 + 1 = 47 wide, so it ends right beside
                // the finder's frame at cell 61.
                EXPECT_EQ(DialogRow(5),
                          "\u2551             \u255A" + Repeat("\u2550", 45) + "\u255D\u2551");
                drivers.input.PushKey(kbEsc);  // the list; then the finder
              });
  }
  // The history is not part of the fixture, so masks left in it would show up in later tests.
  HistoryClear();
}

TEST_F(FindDialogTest, TheOpenHistoryKeepsItsPlaceWhenTheScreenChangesSize) {
  HistorySet(kMaskHistoryId, {"*.c", "C:\\SRC\\*.PAS"});
  drivers.display.SetSize({200, 60});
  app.ScreenChanged();
  RunFinder(
      [&] {
        drivers.input.PushKey(kbF5);  // zoomed: it shrinks with the screen
        drivers.input.PushKey(kbDown);
      },
      [&] {
        // Taken on the large screen as the pattern for all sizes: rows 1 to 5 from cell 14 on, 48
        // cells each. For the row with the mask that is 1 + 6 + 40 + 1.
        std::vector<std::string> rows;
        for (int y = 1; y <= 5; ++y)
          rows.push_back(DialogRow(y, 14, 48));
        EXPECT_EQ(rows[1], "\u2551 *.txt" + std::string(40, ' ') + "\u25B2");
        // Goes from large to small, back to large and then to the usual size, with the list open
        // all the while, so both shrinking and growing are covered.
        for (TPoint size : {TPoint{64, 18}, TPoint{200, 60}, TPoint{80, 25}}) {
          drivers.display.SetSize(size);
          app.ScreenChanged();
          for (int y = 1; y <= 5; ++y)
            EXPECT_EQ(DialogRow(y, 14, 48), rows[static_cast<size_t>(y - 1)])
                << size.x << "x" << size.y << " row " << y;
          // And the finder's right frame beside it.
          EXPECT_EQ(DialogRow(2, Dialog()->Size.x - 1, 1), "\u2551") << size.x << "x" << size.y;
        }
        // The open list takes this key, so the F5 after it reaches the finder.
        drivers.input.PushKey(kbEsc);  // the list
        // Closed unzoomed, so that the next finder opens as it does first.
        drivers.input.PushKey(kbF5);
      });
  HistoryClear();
}

TEST_F(FindDialogTest, OnlyTheMasksSearchedAreKept) {
  // Masks from earlier tests would spoil the exact comparisons below.
  HistoryClear();
  std::string file = tree.Path("state/masks");
  // Nothing here makes the directory `state`, so saving the first mask has to create it along with
  // the file.
  UseMaskHistoryFile(file);
  // Searched: kept, and saved at once.
  RunFinder(
      [&] {
        drivers.input.PushText("*.c");
        drivers.input.PushKey(kbEnter);
      },
      [] {});
  EXPECT_EQ(HistoryItems(kMaskHistoryId), std::vector<std::string>{"*.c"});
  // Typed, looked at beside the history, then left by Cancel, by Print or
  // by Esc: not kept.
  for (uint16_t leave : {kbAltC, kbAltP, kbEsc})
    RunFinder(
        [&] {
          drivers.input.PushText("*.pas");
          // Opening the history and closing it again must not count as a search for the mask just
          // typed.
          drivers.input.PushKey(kbDown);
          drivers.input.PushKey(kbEsc);
          drivers.input.PushKey(leave);
          // Alt+P opens a question first. This Esc answers it, and the one from RunFinder() closes
          // the finder.
          if (leave == kbAltP)
            drivers.input.PushKey(kbEsc);  // the question it asks
        },
        [] {});
  EXPECT_EQ(HistoryItems(kMaskHistoryId), std::vector<std::string>{"*.c"});
  std::ifstream in(file);
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // One mask to a line, and no trace of *.pas, in the file as in memory.
  EXPECT_EQ(saved, "*.c\n");
  // The file is in this test's tree, which goes away with the fixture, so the setting must not
  // outlast the test.
  UseMaskHistoryFile("");
  HistoryClear();
}

// The Information window opened from the list is the active window above
// the finder: the keys go to it, Esc closes it first, F6 goes back to the
// finder (the window kept) and to the window again, and a closed window
// gives the finder its focus back, on the list.
TEST_F(FindDialogTest, TheInformationWindowIsActiveAboveTheFinder) {
  auto infoWindows = [] {
    int n = 0;
    for (TView* v : TProgram::DeskTop->Subviews())
      n += dynamic_cast<TInfoWindow*>(v) != nullptr;
    return n;
  };
  auto active = [] { return dynamic_cast<TInfoWindow*>(TProgram::DeskTop->Current); };
  TFindDialog* dialog = nullptr;
  const struct {
    std::vector<uint16_t> keys;
    bool windowActive;
    int windows;
  } steps[] = {
      {{kbEnter}, false, 0},         // the search; the list has the focus
      {{kbSpace}, true, 1},          // the first line's window, active
      {{kbDown, kbDown}, true, 1},   // keys go to the window, not the list
      {{kbF6}, false, 1},            // back to the finder, the window stays
      {{kbF6}, true, 1},             // and to the window again
      {{kbEsc}, false, 0},           // Esc closes the window, not the finder
      {{kbDown, kbSpace}, true, 1},  // the second line's
      {{kbF6, kbSpace}, true, 2},    // another in front, from the finder
      {{kbF6, kbF6}, true, 2},       // F6 reaches the one behind too
      {{kbEsc}, false, 1},
  };
  size_t step = 0;
  bool pushed = false;
  drivers.input.OnEmpty = [&] {
    if (TFindDialog* d = Dialog())
      dialog = d;
    if (dialog && dialog->FileListBox->Model().Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    if (pushed) {
      const auto& s = steps[step];
      EXPECT_EQ(active() != nullptr, s.windowActive) << "step " << step;
      EXPECT_EQ(infoWindows(), s.windows) << "step " << step;
      if (!s.windowActive) {
        EXPECT_EQ(TProgram::DeskTop->Current, dialog) << "step " << step;
        EXPECT_EQ(dialog->Current, dialog->FileListBox) << "step " << step;
      }
      // The list's chosen line stays where the finder left it.
      EXPECT_EQ(dialog->FileListBox->Focused, step >= 6 ? 1 : 0) << "step " << step;
      ++step;
      pushed = false;
    }
    if (step == std::size(steps)) {
      drivers.input.OnEmpty = nullptr;
      drivers.input.PushKey(kbEsc);  // the finder closes; the window stays
      return;
    }
    for (uint16_t key : steps[step].keys)
      drivers.input.PushKey(key);
    pushed = true;
  };
  OpenFindDialog("*.txt", &finder);
  EXPECT_EQ(step, std::size(steps));
  EXPECT_EQ(infoWindows(), 1);
}

// Typed in the list, printable keys make a filter that narrows the lines
// shown; Backspace edits it, Esc clears it before a second Esc closes the
// finder, Space adds a blank to a filter begun (alone it opens the chosen
// file's window), and the buttons' letters filter too: their keys take
// Alt there. The filter line, the counter ("N of M") and the title say it.
TEST_F(FindDialogTest, AFilterTypedInTheListNarrowsItsLines) {
  auto key = [](char c) { return KeyCodeForChar(c); };
  TFindDialog* dialog = nullptr;
  auto row = [&](int y) {
    TPoint at = dialog->MakeGlobal({0, y});
    return drivers.display.Text(at.x, at.y, dialog->Size.x);
  };
  std::uint64_t generation = 0;
  const struct {
    std::vector<uint16_t> keys;
    const char* filter;
    int lines;
    bool windowActive;
    bool searchedAgain;
  } steps[] = {
      {{kbEnter}, "", 3, false, true},
      {{key('n'), key('o')}, "no", 1, false, false},  // notes.txt
      {{kbBack}, "n", 1, false, false},
      {{kbBack}, "", 3, false, false},
      {{key('R'), key('E'), kbSpace, key('t')}, "RE t", 2, false, false},  // the READMEs
      {{kbSpace}, "RE t ", 2, false, false},
      {{kbEsc}, "", 3, false, false},   // cleared; the finder stays
      {{kbSpace}, "", 3, true, false},  // no filter: the window
      {{kbEsc}, "", 3, false, false},
      {{key('l')}, "l", 0, false, false},  // not the List button
      {{kbAltL}, "l", 0, false, true},     // which Alt+L presses
  };
  size_t step = 0;
  bool pushed = false;
  drivers.input.OnEmpty = [&] {
    if (TFindDialog* d = Dialog())
      dialog = d;
    if (dialog && dialog->FileListBox->Model().Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    if (pushed) {
      const auto& s = steps[step];
      TFinderModel& model = dialog->FileListBox->Model();
      model.WaitShown();
      EXPECT_EQ(model.Filter(), s.filter) << "step " << step;
      EXPECT_EQ(dialog->FileListBox->Range, s.lines) << "step " << step;
      EXPECT_EQ(dynamic_cast<TInfoWindow*>(TProgram::DeskTop->Current) != nullptr, s.windowActive)
          << "step " << step;
      EXPECT_EQ(model.Generation() != generation, s.searchedAgain) << "step " << step;
      generation = model.Generation();
      bool filtered = *s.filter != '\0';
      EXPECT_EQ((dialog->FilterLine->State & sfVisible) != 0, filtered) << "step " << step;
      std::string title = dialog->GetTitle(200);
      EXPECT_EQ(title.find("filter \"" + std::string(s.filter) + "\"") != std::string::npos,
                filtered)
          << title;
      if (filtered) {
        EXPECT_EQ(dialog->Counter->CountText, std::to_string(s.lines)) << "step " << step;
        EXPECT_EQ(dialog->Counter->TotalText, "3") << "step " << step;
        EXPECT_NE(row(11).find("Filter:      " + std::string(s.filter)), std::string::npos)
            << row(11);
        EXPECT_NE(row(12).find("# " + std::to_string(s.lines) + " of 3"), std::string::npos)
            << row(12);
      } else if (!s.windowActive) {  // a window covers the counter
        EXPECT_NE(row(12).find("# Records:    3"), std::string::npos) << row(12);
      }
      ++step;
      pushed = false;
    }
    if (step == std::size(steps)) {
      drivers.input.OnEmpty = nullptr;
      drivers.input.PushKey(kbEsc);  // clears the filter
      drivers.input.PushKey(kbEsc);  // closes the finder
      return;
    }
    for (uint16_t k : steps[step].keys)
      drivers.input.PushKey(k);
    pushed = true;
  };
  OpenFindDialog("*.txt", &finder);
  EXPECT_EQ(step, std::size(steps));
  EXPECT_EQ(finder.Filter(), "");
  EXPECT_EQ(Dialog(), nullptr);
}

// A filter that hides every line of a search leaves nothing to focus; when
// it is cleared later, the lines that show do not pull the focus from where
// the user has it.
TEST_F(FindDialogTest, ClearingAFilterThatHidEveryLineKeepsTheFocusWhereItIs) {
  auto key = [](char c) { return KeyCodeForChar(c); };
  TFindDialog* dialog = nullptr;
  const struct {
    std::vector<uint16_t> keys;
    const char* filter;
    int lines;
    bool inList;
  } steps[] = {
      {{kbEnter}, "", 3, true},
      {{key('z'), key('z')}, "zz", 0, true},
      {{kbAltF, kbEnter}, "zz", 0, false},  // listed again from the mask
      {{kbEsc}, "", 3, false},              // cleared from the mask
      {{kbTab, key('z')}, "z", 0, true},
      {{kbShiftTab, kbEsc}, "", 3, false},  // cleared from the mask again
  };
  size_t step = 0;
  bool pushed = false;
  drivers.input.OnEmpty = [&] {
    if (TFindDialog* d = Dialog())
      dialog = d;
    if (dialog && dialog->FileListBox->Model().Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    if (pushed) {
      const auto& s = steps[step];
      TFinderModel& model = dialog->FileListBox->Model();
      model.WaitShown();
      EXPECT_EQ(model.Filter(), s.filter) << "step " << step;
      EXPECT_EQ(dialog->FileListBox->Range, s.lines) << "step " << step;
      EXPECT_EQ(dialog->Current == dialog->FileListBox, s.inList) << "step " << step;
      EXPECT_EQ(dialog->Current == dialog->MaskLine, !s.inList) << "step " << step;
      ++step;
      pushed = false;
    }
    if (step == std::size(steps)) {
      drivers.input.OnEmpty = nullptr;
      drivers.input.PushKey(kbEsc);
      return;
    }
    for (uint16_t k : steps[step].keys)
      drivers.input.PushKey(k);
    pushed = true;
  };
  OpenFindDialog("*.txt", &finder);
  EXPECT_EQ(step, std::size(steps));
  EXPECT_EQ(Dialog(), nullptr);
}

}  // namespace
