// F3 and F4 on a line of the finder's list: the viewer runs over the finder
// and returns to the list where it was; the editor is asked for the line's
// file by its host path.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/viewer_window.h"
#include "finder/file_list_box.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "support/editing_app.h"
#include "support/file_entries.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/core/clipboard.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/scroll_bar.h"

using namespace tv;

namespace {

// Presses the file keys in a finder list and checks what each sets off: a viewer over the finder,
// a request to the editor, clipboard bytes or a shell. The fixture mounts two files under sub as
// C: and puts a list and its scroll bar into a plain dialog. A test calls Fill() unless it wants
// an empty list, then RunFinder(), which queues the keys and runs the dialog modally; the input's
// OnEmpty hook takes over whenever the queue runs dry. Results are read from the headless display
// and from what the application recorded in Edited and Shells.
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
  // Runs before the members are destroyed, so the drivers and the application still exist when the
  // dialog goes. ExecView() leaves the dialog alive, which lets one test run it several times.
  void TearDown() override { delete dialog; }
  void Fill() {
    auto* files = new TFileCollection(10, 10);
    // The directory has to be the one mounted in SetUp(), since the tests expect these entries to
    // lead back to host paths in the tree.
    for (const char* name : {"one.txt", "two.txt"})
      files->Insert(MakeEntry(name, "C:\\sub\\").release());
    list->Model().TakeList(std::unique_ptr<TFileCollection>(files));
  }
  // Runs the finder modally with `keys`; `look` runs each time the input
  // is used up and gives what to put into it next (nothing: Esc closes the
  // finder).
  void RunFinder(std::vector<uint16_t> keys, std::function<std::function<void()>()> look) {
    for (uint16_t key : keys)
      drivers.input.PushKey(key);
    drivers.input.OnEmpty = [this, look] {
      THeadlessInput* input = &drivers.input;
      std::function<void()> next = look();
      if (!next) {
        input->OnEmpty = nullptr;  // destroys this lambda: only locals from here
        input->PushKey(kbEsc);
        return;
      }
      next();
    };
    TProgram::DeskTop->ExecView(dialog);
  }
  // The cast gives null while the finder itself is current, so this also tells whether a viewer is
  // open.
  TViewerWindow* Viewer() const { return dynamic_cast<TViewerWindow*>(TProgram::DeskTop->Current); }

  TempTree tree;
  testing_support::HeadlessDrivers drivers;
  testing_support::EditingApp app;
  TDialog* dialog = nullptr;
  TFileListBox* list = nullptr;
};

TEST_F(FileActionKeysTest, F3ViewsTheFocusedFileOverTheFinderAndClosingReturnsToIt) {
  const struct {
    const char* what;
    std::function<void(THeadlessInput&)> close;
  } ways[] = {
      {"Esc", [](THeadlessInput& in) { in.PushKey(kbEsc); }},
      {"the close icon",
       [](THeadlessInput& in) {
         // Screen cells: the viewer's frame starts on row 1 and its text on row 2, so the icon is
         // on row 1.
         in.PushClick({3, 1});
       }},
      {"the close command", [](THeadlessInput& in) { in.PushCommand(cmClose); }},
  };
  Fill();
  for (const auto& way : ways) {
    int step = 0;
    std::string viewerTitle, viewerText;
    bool viewerModal = false;
    // These two start with values that fail the checks below, in case the second look is never
    // reached.
    int focusedAfter = -1;
    bool viewerAfter = true;
    // Down moves from one.txt to two.txt before F3. The first look finds the viewer up and returns
    // the input that closes it; the second finds the list again and returns nothing, which ends
    // the run.
    RunFinder({kbDown, kbF3}, [&]() -> std::function<void()> {
      if (step++ == 0) {
        if (TViewerWindow* viewer = Viewer()) {
          viewerTitle = viewer->Title;
          viewerModal = viewer->GetState(sfModal);
          viewerText = drivers.display.Text(1, 2, 11);
        }
        return [&] { way.close(drivers.input); };
      }
      focusedAfter = list->Focused;
      viewerAfter = Viewer() != nullptr;
      return nullptr;
    });
    EXPECT_EQ(viewerTitle, "two.txt") << way.what;
    EXPECT_TRUE(viewerModal) << way.what;
    EXPECT_EQ(viewerText, "second file") << way.what;
    EXPECT_FALSE(viewerAfter) << way.what;
    EXPECT_EQ(focusedAfter, 1) << way.what;
    // Had closing the viewer ended the finder too, there would have been only one look.
    EXPECT_EQ(step, 2) << way.what;
    list->FocusItem(0);
  }
}

TEST_F(FileActionKeysTest, F4AsksForTheEditorOnTheFocusedFilesHostPath) {
  Fill();
  // The second F4 gets through only if the first leaves the finder running with its list focused.
  RunFinder({kbF4, kbDown, kbF4}, [] { return std::function<void()>(); });
  EXPECT_EQ(app.Edited,
            (std::vector<std::string>{tree.Path("sub/one.txt"), tree.Path("sub/two.txt")}));
}

// A directory in the list (., .., or one a mask names) is not handed to
// the editor, which would show a listing of its own: a message says why.
TEST_F(FileActionKeysTest, F4OnADirectoryIsRefusedWithAMessage) {
  auto* files = new TFileCollection(10, 10);
  files->Insert(MakeEntry("sub", "C:\\").release());
  list->Model().TakeList(std::unique_ptr<TFileCollection>(files));
  std::string screen;
  int looks = 0;
  RunFinder({kbF4}, [&]() -> std::function<void()> {
    if (looks++ > 0)
      return nullptr;
    for (const std::string& row : drivers.display.Rows())
      screen += row + "\n";
    return [&] { drivers.input.PushKey(kbEnter); };
  });
  EXPECT_NE(screen.find("Cannot edit sub: Is a directory."), std::string::npos) << screen;
  EXPECT_TRUE(app.Edited.empty());
}

TEST_F(FileActionKeysTest, CtrlInsAndCtrlOActOnTheFocusedFile) {
  Fill();
  RunFinder({kbDown, kbCtrlIns, kbCtrlO}, [] { return std::function<void()>(); });
  EXPECT_EQ(drivers.display.ClipboardBytes(), ClipboardSequence(tree.Path("sub/two.txt")));
  // The shell is asked for on the directory that holds the file, not on the file.
  EXPECT_EQ(app.Shells, std::vector<std::string>{tree.Path("sub")});
}

TEST_F(FileActionKeysTest, AnEmptyListHasNoFileToActOn) {
  bool viewerSeen = false;
  // Without Fill() the list has no entries, so each of the four keys arrives with no file under
  // the focus.
  RunFinder({kbF3, kbF4, kbCtrlIns, kbCtrlO}, [&] {
    viewerSeen = Viewer() != nullptr;
    return std::function<void()>();
  });
  EXPECT_FALSE(viewerSeen);
  EXPECT_TRUE(app.Edited.empty());
  EXPECT_TRUE(app.Shells.empty());
  EXPECT_EQ(drivers.display.ClipboardBytes(), "");
}

}  // namespace
