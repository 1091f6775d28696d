// Save list: the file name and the form asked for, a file replaced only
// after a Yes, and a failure told with its reason.
#include "finder/save_list.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "dos/current_dir.h"
#include "finder/file_list_box.h"
#include "finder/find_dialog.h"
#include "search/order/file_collection.h"
#include "support/file_entries.h"
#include "support/headless_app.h"
#include "support/order_words.h"
#include "support/scoped_env.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"

using namespace tv;

namespace {

// Gives the bytes as they stand, NULs and CRs included. A file that cannot be opened gives "",
// just as an empty one does.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SaveListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The form with times is compared to the second, so the zone is fixed rather than taken from
    // the machine; tzset makes the C library take it up.
    setenv("TZ", "UTC", 1);
    tzset();
    tree.Dir("docs");
    tree.MountAsC();
    auto files = std::make_unique<TFileCollection>(10, 10);
    files->Insert(MakeEntry("b.txt", "C:\\docs\\", 12).release());
    files->Insert(MakeEntry("a.txt", "C:\\", 3).release());
    model.TakeList(std::move(files));
  }
  // Saves with `keys` played into the dialogs; `look` runs each time the
  // keys are used up (with the screen as it is then) and may give more.
  void Save(const std::string& name, uint16_t button, std::function<void()> look = {}) {
    // The keys are queued beforehand because SaveListAs returns only when its dialogs are done:
    // the name goes into the input line, then the button's key picks the form.
    drivers.input.PushText(name);
    drivers.input.PushKey(button);
    // Without a `look`, Esc closes a box the test did not expect, so it fails on its checks
    // instead of waiting for input. A `look` has to push a key that closes the box, or it is
    // called again and again.
    drivers.input.OnEmpty = [&, look] {
      if (look)
        look();
      else
        drivers.input.PushKey(kbEsc);
    };
    SaveListAs(model);
    drivers.input.OnEmpty = nullptr;
  }
  // Rows are joined by newlines, so a text is found only where it stands whole on one row;
  // messages that may wrap are looked for in pieces.
  std::string Screen() const {
    std::string text;
    for (const std::string& row : drivers.display.Rows())
      text += row + "\n";
    return text;
  }

  // Members are destroyed in reverse order: the model and the application go first, while the
  // drivers and the tree are still there.
  TempTree tree;
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  TFinderModel model;
};

TEST_F(SaveListTest, EachFormFromItsButton) {
  const struct {
    uint16_t button;
    std::string text;
  } cases[] = {
      {kbAltL, tree.Path("a.txt") + "\n" + tree.Path("docs/b.txt") + "\n"},
      {kbAltN, tree.Path("a.txt") + '\0' + tree.Path("docs/b.txt") + '\0'},
      {kbAltS, "name,modified,size,directory\na.txt,2021-03-15T14:05:06,3," + tree.Root() +
                   "\nb.txt,2021-03-15T14:05:06,12," + tree.Path("docs") + "\n"},
  };
  for (const auto& c : cases) {
    // The key's code in the name gives each form a file of its own, so no question about replacing
    // comes up.
    std::string path = tree.Path("out" + std::to_string(c.button));
    Save(path, c.button);
    EXPECT_EQ(Contents(path), c.text) << c.button;
  }
  // The status line says how many went where.
  EXPECT_NE(drivers.display.Row(24).find("Saved 2 files in"), std::string::npos)
      << drivers.display.Row(24);
}

// The screen's list shows "." and ".." of a directory; the saved list and
// the count the status line gives hold the files alone, whether the list is
// saved as it stands or in another order.
TEST_F(SaveListTest, DotAndDotDotAreNeitherSavedNorCounted) {
  auto files = std::make_unique<TFileCollection>(10, 10);
  files->Insert(MakeEntry("b.txt", "C:\\docs\\", 12).release());
  files->Insert(MakeEntry("a.txt", "C:\\", 3).release());
  files->Insert(MakeEntry(".", "C:\\docs\\", 0).release());
  files->Insert(MakeEntry("..", "C:\\docs\\", 0).release());
  model.TakeList(std::move(files));
  // The model itself counts all four entries, so the 2 on the status line can only come from
  // leaving the dots out while saving.
  ASSERT_EQ(model.Count(), 4);
  // By name a.txt comes first; by size b.txt does, with 12 bytes against 3.
  for (TListOrder order : {TListOrder::Name, TListOrder::Largest}) {
    model.SetOrder(order);
    std::string path = tree.Path("dots" + std::to_string(static_cast<int>(order)));
    Save(path, kbAltL);
    std::string a = tree.Path("a.txt") + "\n", b = tree.Path("docs/b.txt") + "\n";
    EXPECT_EQ(Contents(path), order == TListOrder::Name ? a + b : b + a) << OrderWord(order);
    EXPECT_NE(drivers.display.Row(24).find("Saved 2 files in"), std::string::npos)
        << OrderWord(order) << ": " << drivers.display.Row(24);
  }
}

TEST_F(SaveListTest, AFileIsReplacedOnlyAfterAYes) {
  std::string path = tree.Path("list.txt");
  // The temporary stream is closed at the end of this statement, so "old" is in the file before
  // Save runs.
  std::ofstream(path) << "old";
  bool asked = false;
  Save(path, kbEnter, [&] {
    asked = Screen().find("Replace " + path + "?") != std::string::npos;
    drivers.input.PushKey(KeyCodeForChar('n'));
  });
  EXPECT_TRUE(asked);
  EXPECT_EQ(Contents(path), "old");
  // The No left the file in place, so the same question comes again.
  Save(path, kbEnter, [&] { drivers.input.PushKey(KeyCodeForChar('y')); });
  EXPECT_EQ(Contents(path), tree.Path("a.txt") + "\n" + tree.Path("docs/b.txt") + "\n");
}

TEST_F(SaveListTest, AFailureSaysWhyAndLeavesWhatWasThere) {
  std::string shown;
  Save(tree.Path("missing/list.txt"), kbEnter, [&] {
    shown = Screen();
    drivers.input.PushKey(kbEnter);
  });
  EXPECT_NE(shown.find("Cannot save the list in"), std::string::npos) << shown;
  EXPECT_NE(shown.find("such file or directory."), std::string::npos) << shown;
  Save(tree.Path("docs"), kbEnter, [&] {
    shown = Screen();
    drivers.input.PushKey(kbEnter);
  });
  EXPECT_NE(shown.find("is a directory."), std::string::npos) << shown;
}

TEST_F(SaveListTest, WhatIsNotAFileIsRefusedWithoutAQuestionAndKept) {
  std::string pipe = tree.Path("pipe");
  // Opening a FIFO for writing alone waits for a reader, and there is none here: a save that tried
  // it would hang the test.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string shown;
  // The first box shown is the one looked at; a Yes goes to a question.
  Save(pipe, kbEnter, [&] {
    if (shown.empty())
      shown = Screen();
    drivers.input.PushKey(KeyCodeForChar('y'));
    // Enter is for the box that gives the reason, where there is no question for the y to answer.
    drivers.input.PushKey(kbEnter);
  });
  EXPECT_EQ(shown.find("Replace"), std::string::npos) << shown;
  EXPECT_NE(shown.find("is not a regular file."), std::string::npos) << shown;
  struct stat st {};
  ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A link that names no file yet: the file it names is made and the link
// stays, as for a link whose file is there (replaced after a Yes).
TEST_F(SaveListTest, ThroughALinkTheFileItNamesIsWrittenAndTheLinkStays) {
  const std::string list = tree.Path("a.txt") + "\n" + tree.Path("docs/b.txt") + "\n";
  const struct {
    const char* what;
    bool fileThere;
  } cases[] = {{"a link to nothing yet", false}, {"a link to a file", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string target = tree.Path("docs/saved.txt");
    std::string link = tree.Path("link.txt");
    // Each case starts without either name; otherwise the second would find the file the first one
    // saved. On the first round there is nothing to remove, and the failure does not matter.
    unlink(target.c_str());
    unlink(link.c_str());
    if (c.fileThere)
      std::ofstream(target) << "old";
    // A relative link is resolved from its own directory, here the root of the tree, so it leads
    // to `target`.
    tree.Link("docs/saved.txt", "link.txt");
    bool asked = false;
    Save(link, kbEnter, [&] {
      // This may run for more than one box, so `asked` is set but not cleared again.
      if (Screen().find("Replace ") != std::string::npos)
        asked = true;
      drivers.input.PushKey(KeyCodeForChar('y'));
    });
    EXPECT_EQ(asked, c.fileThere);
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it; a save that renamed a new file
    // over the link would show up here as a regular file.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Contents(target), list);
    EXPECT_NE(drivers.display.Row(24).find("Saved 2 files in " + link), std::string::npos)
        << drivers.display.Row(24);
  }
}

// The status line names the file as it was given: a ~ is part of the name.
TEST_F(SaveListTest, TheStatusLineNamesTheFileAsGivenTildesAndAll) {
  // HOME is the tree's root, so the leading ~/ leads there while the two later tildes stay in the
  // name.
  testing_support::ScopedEnv home("HOME", tree.Root());
  Save("~/clip~1~.txt", kbEnter);
  EXPECT_EQ(Contents(tree.Path("clip~1~.txt")),
            tree.Path("a.txt") + "\n" + tree.Path("docs/b.txt") + "\n");
  EXPECT_NE(drivers.display.Row(24).find("Saved 2 files in ~/clip~1~.txt"), std::string::npos)
      << drivers.display.Row(24);
}

TEST_F(SaveListTest, CancelSavesNothing) {
  std::string path = tree.Path("never.txt");
  drivers.input.PushText(path);
  drivers.input.PushKey(kbEsc);
  SaveListAs(model);
  // Opening tells a missing file from an empty one, which Contents would not.
  std::ifstream in(path);
  EXPECT_FALSE(in.good());
}

TEST_F(SaveListTest, APrivateFileStaysPrivateWhenReplaced) {
  std::string path = tree.Path("private.txt");
  std::ofstream(path) << "old";
  // The mode is set outright, as the one a new file gets depends on the umask; a replacement made
  // with default rights would usually be readable by others.
  chmod(path.c_str(), 0600);
  Save(path, kbEnter, [&] { drivers.input.PushKey(KeyCodeForChar('y')); });
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SaveListFromTheFinder, F2SavesTheListTheSearchMade) {
  TempTree tree;
  tree.File("one.txt");
  tree.File("two.txt");
  tree.MountAsC();
  // The mask given below has no directory, so the current one must be the tree's root before the
  // dialog opens.
  ASSERT_TRUE(dos::ChDir("C:\\").Ok());
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  std::string path = tree.Path("saved");
  // Starts the search as soon as the dialog runs.
  drivers.input.PushKey(kbEnter);
  int step = 0;
  drivers.input.OnEmpty = [&] {
    auto* dialog = dynamic_cast<TFindDialog*>(TProgram::DeskTop->Current);
    // F2 must wait until the search is over, or the list could be saved half made. Each empty poll
    // sleeps 1 ms and pushes nothing until then.
    if (dialog && dialog->FileListBox->Model().Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    // The first poll after the search saves the list; the next one, with those keys used up,
    // closes the dialog so that OpenFindDialog returns.
    if (step++ == 0) {
      drivers.input.PushKey(kbF2);
      drivers.input.PushText(path);
      drivers.input.PushKey(kbEnter);
      return;
    }
    drivers.input.OnEmpty = nullptr;
    drivers.input.PushKey(kbEsc);
  };
  OpenFindDialog("*.txt");
  EXPECT_EQ(Contents(path), tree.Path("one.txt") + "\n" + tree.Path("two.txt") + "\n");
}

}  // namespace
