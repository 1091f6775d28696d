// The search as the list box runs it: the list emptied, the dialog
// retitled, the new list and its count shown, and a box for what went
// wrong. What each mask finds is the engine's (tests/search).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/current_dir.h"
#include "dos/heap.h"
#include "finder/count_view.h"
#include "finder/file_list_box.h"
#include "finder/find_dialog.h"
#include "finder/finder_commands.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "support/entry_lines.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "support/two_drives.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"

using namespace tv;

namespace {

class SearchFilesTest : public ::testing::Test, protected TwoDrives {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Plant());
    dialog = new TFindDialog("start", "*.txt");
    TProgram::DeskTop->Insert(dialog);
    for (TView* v : dialog->Subviews())
      if (auto* l = dynamic_cast<TFileListBox*>(v))
        list = l;
  }

  // Each found entry as its directory and name.
  std::vector<std::string> Found() const { return EntryLines(list->Model().List()); }

  // Runs the search to its end; a message box it shows is read and closed with Enter.
  // Returns the screen's text while the box was up, "" when none came.
  std::string Search(const std::string& mask) {
    std::string shown;
    drivers.input.OnEmpty = [&] {
      for (const std::string& row : drivers.display.Rows())
        shown += row + "\n";
      drivers.input.PushKey(kbEnter);
    };
    list->SearchFiles(mask);
    list->Model().Wait();
    drivers.input.OnEmpty = nullptr;
    return shown;
  }

  // The counter's five cells as drawn.
  std::string Counter() const {
    TPoint at = dialog->MakeGlobal({54, 12});
    return drivers.display.Text(at.x, at.y, 5);
  }

  testing_support::HeadlessDrivers drivers;
  TApplication app;
  TFindDialog* dialog = nullptr;
  TFileListBox* list = nullptr;
};

TEST_F(SearchFilesTest, AnEmptySearchShowsZeroInTheCounter) {
  Search("");
  EXPECT_EQ(Counter(), "   0 ");
  EXPECT_EQ(list->Range, 0);
}

TEST_F(SearchFilesTest, TheListTheTitleAndTheCounterShowTheSearch) {
  EXPECT_EQ(Search("C:\\SRC\\*.PAS"), "");
  EXPECT_EQ(Found(), (std::vector<std::string>{"C:\\SRC\\A.PAS", "C:\\SRC\\UTIL\\B.PAS"}));
  EXPECT_EQ(dialog->Title, "C:\\SRC");
  EXPECT_EQ(list->Model().CountText(), "2");
  EXPECT_EQ(Counter(), "   2 ");
  EXPECT_EQ(list->Model().StartDir(), "C:\\WORK");
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
}

TEST_F(SearchFilesTest, WhatWentWrongIsToldInABoxAndTheCountIsZero) {
  Search("*.TXT");  // a list and a title that the failure must replace
  std::string shown = Search("Q:\\*.*");
  EXPECT_NE(shown.find("Cannot search Q:\\: Q: is not a drive."), std::string::npos) << shown;
  EXPECT_EQ(list->Range, 0);
  EXPECT_EQ(list->Model().CountText(), "0");
  EXPECT_EQ(Counter(), "   0 ");
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
}

// Takes the heap's last byte the moment the search stands in its directory,
// as a retitle that finds no memory would.
class THeapEater : public TView {
 public:
  THeapEater() : TView(TRect(0, 0, 0, 0)) { EventMask |= evBroadcast; }
  void HandleEvent(TEvent& event) override {
    TView::HandleEvent(event);
    if (event.what == evBroadcast && event.message.command == cmShowSearchDir) {
      dos::SetHeapLimit(dos::HeapHeld());
      std::string title(200, 'x');
    }
  }
};

TEST_F(SearchFilesTest, RunningOutOfHeapBeforeTheWalkIsReportedToo) {
  auto* eater = new THeapEater;
  TProgram::DeskTop->Insert(eater);  // in front: it hears the broadcast first
  std::int64_t limit = dos::HeapLimit();
  std::string shown = Search("C:\\SRC\\*.PAS");
  dos::SetHeapLimit(limit);
  TProgram::DeskTop->Remove(eater);
  delete eater;
  EXPECT_NE(shown.find("Out of memory"), std::string::npos) << shown;
  EXPECT_EQ(list->Range, 0);
  EXPECT_EQ(list->Model().CountText(), "0");
  EXPECT_EQ(dos::GetDir(), "C:\\WORK");
}

}  // namespace
