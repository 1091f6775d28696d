// The lines shown in an order and through a filter are the same lines in
// the same order on the screen, in the printout and in a saved list, and
// again in a finder opened anew on the same model, whose title still names
// the order.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dos/current_dir.h"
#include "dos/printer.h"
#include "finder/file_list_box.h"
#include "finder/find_dialog.h"
#include "finder/save_list.h"
#include "search/model/finder_model.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "support/file_entries.h"
#include "support/headless_app.h"
#include "support/order_words.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"

using namespace tv;

namespace {

using Names = std::vector<std::string>;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first word of each line (the names here hold no blank).
Names FirstWords(const std::string& text, char end) {
  Names names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line, end);) {
    std::string word = line.substr(0, line.find(' '));
    if (!word.empty() && word != "\f" && word != "\r")
      names.push_back(word);
  }
  return names;
}

// The last part of each host path, one a line.
Names BaseNames(const std::string& text) {
  Names names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    names.push_back(line.substr(line.rfind('/') + 1));
  return names;
}

class ShownLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    const struct {
      const char* path;
      int size;
      int hours;
    } files[] = {
        {"WORK/a1.txt", 30, 2},         {"WORK/SUB/b2.txt", 10, 3}, {"WORK/A/c3.txt", 20, 1},
        {"WORK/SUB/Rep-d4.txt", 40, 0}, {"WORK/rep-e5.txt", 5, 4},  {"WORK/A/été-f6.txt", 0, 5},
    };
    tree.Dir("WORK");
    tree.Dir("WORK/SUB");
    tree.Dir("WORK/A");
    for (const auto& f : files)
      tree.File(f.path, std::string(static_cast<size_t>(f.size), 'x'),
                TempTree::kTime + 3600 * f.hours);
    tree.MountAsC();
    ASSERT_TRUE(dos::ChDir("C:\\WORK").Ok());
    setenv("QUARVEL_LPT1", printed.c_str(), 1);
    dos::OpenLpt1();
  }
  void TearDown() override {
    unsetenv("QUARVEL_LPT1");
    dos::OpenLpt1();
  }

  TFindDialog* Dialog() const { return dynamic_cast<TFindDialog*>(TProgram::DeskTop->Current); }
  Names ScreenNames() const {
    Names names;
    TFileListBox* list = Dialog()->FileListBox;
    for (int i = 0; i < list->Range; ++i) {
      std::string text = list->GetText(i, 255);
      names.push_back(text.substr(0, text.find(' ')));
    }
    return names;
  }

  TempTree tree;
  std::string printed = tree.Path("printed");
  std::string saved = tree.Path("saved.txt");
  testing_support::HeadlessDrivers drivers;
  TApplication app;
};

TEST_F(ShownLinesTest, TheScreenThePrintoutAndASavedListAgreeAlsoInAFinderOpenedAgain) {
  const struct {
    TListOrder order;
    const char* filter;
    Names lines;
  } cases[] = {
      {TListOrder::Name,
       "",
       {"Rep-d4.txt", "a1.txt", "b2.txt", "c3.txt", "rep-e5.txt", "été-f6.txt"}},
      {TListOrder::Newest,
       "",
       {"été-f6.txt", "rep-e5.txt", "b2.txt", "a1.txt", "c3.txt", "Rep-d4.txt"}},
      {TListOrder::Largest, "rep", {"Rep-d4.txt", "rep-e5.txt"}},
      {TListOrder::Directory,
       "?.txt",
       {"a1.txt", "rep-e5.txt", "c3.txt", "été-f6.txt", "Rep-d4.txt", "b2.txt"}},
      {TListOrder::Newest, "ÉTÉ", {"été-f6.txt"}},
      {TListOrder::Name, "REP 5", {"rep-e5.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(OrderWord(c.order)) + " '" + c.filter + "'");
    TFinderModel finder;
    // LPT1 holds the file open and writes at its end.
    std::ofstream(printed, std::ios::trunc).close();
    std::remove(saved.c_str());
    Names screen, reopened;
    std::string title;
    int stage = 0;
    drivers.input.OnEmpty = [&] {
      if (Dialog() == nullptr) {
        ADD_FAILURE() << "a box waits for an answer";
        drivers.input.PushKey(kbEsc);
        return;
      }
      if (Dialog()->FileListBox->Model().Running())
        return;
      if (stage++ == 0) {
        Dialog()->FileListBox->SetOrder(c.order);
        finder.SetFilter(c.filter);
        finder.WaitShown();
        screen = ScreenNames();
        drivers.input.PushKey(kbAltP);  // Print, and Yes
        drivers.input.PushKey(KeyCodeForChar('y'));
        drivers.input.PushKey(kbF2);  // Save list, as lines
        drivers.input.PushText(saved);
        drivers.input.PushKey(kbAltL);
        return;
      }
      drivers.input.OnEmpty = nullptr;
      drivers.input.PushKey(kbAltC);  // Cancel: Esc would clear the filter first
    };
    OpenFindDialog("*.txt", &finder, true);
    EXPECT_EQ(screen, c.lines);
    EXPECT_EQ(FirstWords(Contents(printed), '\n'), c.lines);
    EXPECT_EQ(BaseNames(Contents(saved)), c.lines);

    // Opened again on the same model: the same lines, the order named.
    drivers.input.OnEmpty = [&] {
      drivers.input.OnEmpty = nullptr;
      reopened = ScreenNames();
      title = Dialog()->GetTitle(80);
      drivers.input.PushKey(kbAltC);  // Cancel: Esc would clear the filter first
    };
    OpenFindDialog("*.txt", &finder);
    EXPECT_EQ(reopened, c.lines);
    EXPECT_EQ(finder.Order(), c.order);
    if (c.order != TListOrder::Name) {
      EXPECT_NE(title.find(OrderText(c.order)), std::string::npos) << title;
    }
    // File, Save list... with the finder closed saves the same lines.
    std::remove(saved.c_str());
    drivers.input.PushText(saved);
    drivers.input.PushKey(kbAltL);
    SaveListAs(finder);
    EXPECT_EQ(BaseNames(Contents(saved)), c.lines);
  }
}

// A list long enough for its order and filter to be made beside the
// screen's thread: the event loop hands them over, and the screen, the
// printout and the saved list then show them alike.
TEST_F(ShownLinesTest, ALongListsOrderAndFilterMadeBesideTheScreenShowAlike) {
  constexpr int kCount = 30000;
  auto list = std::make_unique<TFileCollection>(kCount, 100);
  for (int i = 0; i < kCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "n%05d.txt", i);
    list->Insert(MakeEntry(name, "C:\\WORK\\", i).release());
  }
  TFinderModel finder;
  finder.TakeList(std::move(list));
  // Names holding "77", largest (the later numbers) first.
  Names expected;
  for (int i = kCount - 1; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "n%05d.txt", i);
    if (std::string(name).find("77") != std::string::npos)
      expected.push_back(name);
  }
  std::ofstream(printed, std::ios::trunc).close();
  Names screen;
  int stage = 0;
  drivers.input.OnEmpty = [&] {
    if (Dialog() == nullptr) {
      ADD_FAILURE() << "a box waits for an answer";
      drivers.input.PushKey(kbEsc);
      return;
    }
    if (stage == 0) {
      stage = 1;
      Dialog()->FileListBox->SetOrder(TListOrder::Largest);
      finder.SetFilter("77");
      // Not made yet: the lines shown are still the whole list's.
      EXPECT_EQ(Dialog()->FileListBox->Range, kCount);
      return;
    }
    if (stage == 1) {
      // The loop's turns go on until the lines made beside show.
      if (Dialog()->FileListBox->Range == kCount) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
      }
      stage = 2;
      screen = ScreenNames();
      drivers.input.PushKey(kbAltP);
      drivers.input.PushKey(KeyCodeForChar('y'));
      drivers.input.PushKey(kbF2);
      drivers.input.PushText(saved);
      drivers.input.PushKey(kbAltL);
      return;
    }
    drivers.input.OnEmpty = nullptr;
    drivers.input.PushKey(kbAltC);  // Cancel: Esc would clear the filter first
  };
  OpenFindDialog("*.txt", &finder);
  EXPECT_EQ(screen, expected);
  EXPECT_EQ(FirstWords(Contents(printed), '\n'), expected);
  EXPECT_EQ(BaseNames(Contents(saved)), expected);
}

}  // namespace
