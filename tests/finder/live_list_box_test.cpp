// The finder's list while the search runs: lines show as they are found,
// the focused line stays on its entry as more come, Space and
// F3 work on it meanwhile, and the end shows the whole sorted list.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/viewer_window.h"
#include "finder/file_list_box.h"
#include "finder/find_dialog.h"
#include "search/model/file_search.h"
#include "search/model/finder_model.h"
#include "search/order/file_entry.h"
#include "search/order/list_order.h"
#include "support/entry_lines.h"
#include "support/headless_app.h"
#include "support/slow_walk.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"
#include "tv/views/input_line.h"
#include "tv/views/window.h"

using namespace tv;

namespace {

class LiveListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int d = 0; d < 120; ++d) {
      tree.Dir("D" + std::to_string(d));
      tree.File("D" + std::to_string(d) + "/F" + std::to_string(d % 17) + ".TXT", "text\n");
    }
    tree.MountAsC();
  }
  // Types C:\\*.TXT and Enter into a finder on `finder`, then calls `turn`
  // each time the input runs dry (2 ms apart) with the finder on top (none
  // while another window is) and its list box, until a turn sets
  // drivers.input.OnEmpty to nothing; returns once the finder has closed.
  void Search(TFinderModel& finder,
              const std::function<void(TFindDialog* dialog, TFileListBox* list)>& turn) {
    TFileListBox* list = nullptr;
    drivers.input.PushText("C:\\*.TXT");
    drivers.input.PushKey(kbEnter);
    drivers.input.OnEmpty = [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      auto* dialog = dynamic_cast<TFindDialog*>(TProgram::DeskTop->Current);
      if (dialog)
        list = dialog->FileListBox;
      turn(dialog, list);
    };
    OpenFindDialog("*.txt", &finder);
    drivers.input.OnEmpty = nullptr;
  }

  TempTree tree;
  // Slow enough to be seen growing several times.
  TParallelWalk::Options options = SlowWalk();
  testing_support::HeadlessDrivers drivers;
  TApplication app;
};

TEST_F(LiveListBoxTest, TheFocusedLineKeepsItsEntryWhileSpaceAndF3WorkOnIt) {
  TFinderModel finder(options);
  const TFileEntry* chosen = nullptr;
  int followed = 0, lastRange = 0;
  std::string infoTitle, viewerTitle;
  bool growingAfterView = false;
  int stage = 0;
  Search(finder, [&](TFindDialog* dialog, TFileListBox* list) {
    switch (stage) {
      case 0:
        // Lines show while the search runs, the list has the focus; on
        // the third.
        if (!finder.Running() || list->Range < 3)
          return;
        drivers.input.PushKey(kbDown);
        drivers.input.PushKey(kbDown);
        stage = 1;
        return;
      case 1:
        chosen = &finder.At(list->Focused);
        lastRange = list->Range;
        drivers.input.PushKey(kbSpace);  // its Information window, active
        drivers.input.PushKey(kbF3);     // and its viewer, over both
        stage = 2;
        return;
      case 2:
        if (auto* viewer = dynamic_cast<TViewerWindow*>(TProgram::DeskTop->Current)) {
          viewerTitle = viewer->Title;
          drivers.input.PushKey(kbEsc);
          drivers.input.PushKey(kbF6);  // back to the finder, the window kept
          stage = 3;
        }
        return;
      case 3:
        if (!dialog)
          return;
        growingAfterView = finder.Running();
        stage = 4;
        return;
      case 4:
        // As more lines come, the focused one stays where it was.
        if (list->Range != lastRange) {
          lastRange = list->Range;
          ++followed;
          EXPECT_EQ(&finder.At(list->Focused), chosen);
          // The page stays at the top while the focused line is on it.
          if (list->Focused < list->Size.y)
            EXPECT_EQ(list->TopItem, 0);
          else
            EXPECT_EQ(list->Focused - list->TopItem, list->Size.y - 1);
        }
        if (finder.Running())
          return;
        EXPECT_EQ(&finder.At(list->Focused), chosen);
        drivers.input.OnEmpty = nullptr;
        drivers.input.PushKey(kbEsc);
        return;
    }
  });

  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(viewerTitle, std::string(chosen->Name()));
  EXPECT_TRUE(growingAfterView);
  EXPECT_GE(followed, 1);
  // The Information window opened during the search stays on the desktop.
  auto* info = dynamic_cast<TWindow*>(TProgram::DeskTop->Current);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Title, "Information");
  // The end is the whole list, in the order a search with no screen gives.
  EXPECT_EQ(EntryLines(finder.List()), EntryLines(*RunFileSearch("C:\\*.TXT").Files));
}

// Until the user moves, the first line is the chosen one: as lines come
// before it, after Ctrl+S (given from the mask line) and at the end; the
// list has the finder's focus from its first line on.
TEST_F(LiveListBoxTest, UntilTheUserMovesTheFirstLineStaysChosen) {
  tree.File("D60/NEWEST.TXT", "", TempTree::kTime + 3600);
  TFinderModel finder(options);
  int stage = 0, lastRange = 0, followed = 0, ordered = 0;
  bool listFocused = true;
  Search(finder, [&](TFindDialog* dialog, TFileListBox* list) {
    if (!dialog || list->Range == 0)
      return;
    if (list->Range != lastRange) {
      lastRange = list->Range;
      ++followed;
      EXPECT_EQ(list->Focused, 0) << "of " << list->Range;
      EXPECT_EQ(list->TopItem, 0);
      if (stage == 0)
        listFocused = listFocused && dialog->Current == list;
      if (stage == 1)
        ++ordered;
    }
    if (stage == 0 && finder.Running() && list->Range >= 3) {
      // Back to the mask: Ctrl+S there orders the list.
      drivers.input.PushKey(kbShiftTab);
      drivers.input.PushKey(kbCtrlS);  // newest first
      stage = 1;
      return;
    }
    if (stage == 1 && list->Model().Order() == TListOrder::Newest) {
      EXPECT_EQ(dialog->Current, static_cast<TView*>(dialog->MaskLine));
      EXPECT_EQ(list->Focused, 0);
    }
    if (finder.Running() || list->Model().Order() != TListOrder::Newest)
      return;
    EXPECT_EQ(list->Focused, 0);
    EXPECT_EQ(list->TopItem, 0);
    EXPECT_EQ(list->EntryAt(0).Name(), "NEWEST.TXT");
    EXPECT_FALSE(list->UserChose());
    drivers.input.OnEmpty = nullptr;
    drivers.input.PushKey(kbEsc);
  });
  EXPECT_TRUE(listFocused);
  EXPECT_GE(followed, 2);
  EXPECT_EQ(stage, 1);
}

TEST_F(LiveListBoxTest, APageFurtherDownKeepsTheFocusedLineOnItsRow) {
  TFinderModel finder(options);
  const TFileEntry* chosen = nullptr;
  int row = -1, lastRange = 0, followed = 0;
  int stage = 0;
  Search(finder, [&](TFindDialog*, TFileListBox* list) {
    if (stage == 0) {
      if (!finder.Running() || list->Range < 3 * list->Size.y)
        return;
      // Two pages down: the page no longer starts at the top.
      for (uint16_t key : {kbPgDn, kbPgDn, kbUp})
        drivers.input.PushKey(key);
      stage = 1;
      return;
    }
    if (stage == 1) {
      ASSERT_GT(list->TopItem, 0);
      chosen = &finder.At(list->Focused);
      row = list->Focused - list->TopItem;
      lastRange = list->Range;
      stage = 2;
      return;
    }
    if (list->Range != lastRange) {
      lastRange = list->Range;
      ++followed;
      EXPECT_EQ(&finder.At(list->Focused), chosen);
      EXPECT_EQ(list->Focused - list->TopItem, row);
    }
    if (!finder.Running()) {
      drivers.input.OnEmpty = nullptr;
      drivers.input.PushKey(kbEsc);
    }
  });
  ASSERT_NE(chosen, nullptr);
  EXPECT_GE(followed, 1);
}

// An order chosen while the lines come (Ctrl+S in the list) holds for the
// lines as they come, the focused file still focused as more arrive around
// it, and is the whole list's once the search ends, as the title says.
TEST_F(LiveListBoxTest, AnOrderChosenDuringTheSearchHoldsForTheLinesAsTheyComeAndAtItsEnd) {
  tree.File("D60/NEWEST.TXT", "", TempTree::kTime + 3600);
  TFinderModel finder(options);
  const TFileEntry* chosen = nullptr;
  std::string title;
  int stage = 0, lastRange = 0, followed = 0;
  Search(finder, [&](TFindDialog* dialog, TFileListBox* list) {
    if (stage == 0) {
      if (!finder.Running() || list->Range < 3)
        return;
      drivers.input.PushKey(kbDown);
      drivers.input.PushKey(kbCtrlS);  // newest first
      stage = 1;
      return;
    }
    if (stage == 1) {
      chosen = &list->EntryAt(list->Focused);
      lastRange = list->Range;
      stage = 2;
      return;
    }
    if (finder.Running()) {
      // Each time more lines show: newest first, the focused one kept.
      if (list->Range == lastRange || list->Range != finder.Count())
        return;
      lastRange = list->Range;
      ++followed;
      TOrderedList newest;
      newest.ReorderLines(finder.Lines(), TListOrder::Newest);
      for (int i = 0; i < newest.Count(); ++i)
        ASSERT_EQ(&list->EntryAt(i), newest.At(i)) << "line " << i << " of " << newest.Count();
      EXPECT_EQ(&list->EntryAt(list->Focused), chosen);
      return;
    }
    title = dialog->GetTitle(80);
    drivers.input.OnEmpty = nullptr;
    EXPECT_EQ(&list->EntryAt(list->Focused), chosen);
    TOrderedList newest;
    newest.Reorder(finder.List(), TListOrder::Newest);
    ASSERT_EQ(list->Range, newest.Count());
    EXPECT_EQ(list->EntryAt(0).Name(), "NEWEST.TXT");
    for (int i = 0; i < newest.Count(); ++i)
      ASSERT_EQ(&list->EntryAt(i), newest.At(i)) << "line " << i;
    drivers.input.PushKey(kbEsc);
  });
  ASSERT_NE(chosen, nullptr);
  EXPECT_GE(followed, 1);
  EXPECT_NE(title.find("newest first"), std::string::npos) << title;
}

}  // namespace
