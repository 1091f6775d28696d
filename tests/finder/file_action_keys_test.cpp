// F3 and F4 on a line of the finder's list: the viewer runs over the finder
// and returns to the list where it was; the editor is asked for the line's
// file by its host path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/viewer_window.h"
#include "finder/file_list_box.h"
#include "search/file_collection.h"
#include "search/file_entry.h"
#include "support/editing_app.h"
#include "support/file_entries.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/scroll_bar.h"

using namespace tv;

namespace {

class FileActionKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Dir("sub");
    tree.File("sub/one.txt", "first file\n");
    tree.File("sub/two.txt", "second file\n");
    tree.MountAsC();
    dialog = new TDialog(TRect(0, 0, 60, 12), "finder");
    auto* bar = new TScrollBar(TRect(50, 1, 51, 8));
    dialog->Insert(bar);
    list = new TFileListBox(TRect(1, 1, 50, 8), 1, bar);
    dialog->Insert(list);
  }
  void TearDown() override { delete dialog; }
  void Fill() {
    auto* files = new TFileCollection(10, 10);
    for (const char* name : {"one.txt", "two.txt"})
      files->Insert(MakeEntry(name, "C:\\sub\\").release());
    list->FileList = files;
    list->NewList(files);
  }
  // Runs the finder modally with `keys`; `look` runs each time they are
  // used up, and gives the next keys (none: the finder is closed).
  void RunFinder(std::vector<uint16_t> keys, std::function<std::vector<uint16_t>()> look) {
    for (uint16_t key : keys)
      drivers.input.PushKey(key);
    drivers.input.OnEmpty = [&] {
      std::vector<uint16_t> next = look();
      if (next.empty()) {
        drivers.input.OnEmpty = nullptr;
        next = {kbEsc};
      }
      for (uint16_t key : next)
        drivers.input.PushKey(key);
    };
    TProgram::DeskTop->ExecView(dialog);
  }
  TViewerWindow* Viewer() const { return dynamic_cast<TViewerWindow*>(TProgram::DeskTop->Current); }

  TempTree tree;
  testing_support::HeadlessDrivers drivers;
  testing_support::EditingApp app;
  TDialog* dialog = nullptr;
  TFileListBox* list = nullptr;
};

TEST_F(FileActionKeysTest, F3ViewsTheFocusedFileOverTheFinderAndEscReturnsToIt) {
  Fill();
  int step = 0;
  std::string viewerTitle, viewerText;
  bool viewerModal = false;
  int focusedAfter = -1;
  RunFinder({kbDown, kbF3}, [&]() -> std::vector<uint16_t> {
    if (step++ == 0) {
      TViewerWindow* viewer = Viewer();
      if (!viewer)
        return {};
      viewerTitle = viewer->Title;
      viewerModal = viewer->GetState(sfModal);
      viewerText = drivers.display.Text(1, 2, 11);
      return {kbEsc};
    }
    focusedAfter = list->Focused;
    return {};
  });
  EXPECT_EQ(viewerTitle, "two.txt");
  EXPECT_TRUE(viewerModal);
  EXPECT_EQ(viewerText, "second file");
  EXPECT_EQ(focusedAfter, 1);
  EXPECT_EQ(step, 2);
}

TEST_F(FileActionKeysTest, F4AsksForTheEditorOnTheFocusedFilesHostPath) {
  Fill();
  RunFinder({kbF4, kbDown, kbF4}, [] { return std::vector<uint16_t>{}; });
  EXPECT_EQ(app.Edited,
            (std::vector<std::string>{tree.Path("sub/one.txt"), tree.Path("sub/two.txt")}));
}

TEST_F(FileActionKeysTest, AnEmptyListHasNoFileToActOn) {
  bool viewerSeen = false;
  RunFinder({kbF3, kbF4}, [&] {
    viewerSeen = Viewer() != nullptr;
    return std::vector<uint16_t>{};
  });
  EXPECT_FALSE(viewerSeen);
  EXPECT_TRUE(app.Edited.empty());
}

}  // namespace
