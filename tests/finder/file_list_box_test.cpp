// The file list box: its line text, its broadcasts and what it shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "finder/file_list_box.h"
#include "finder/finder_commands.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "support/file_entries.h"
#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/scroll_bar.h"

using namespace tv;

namespace {

// Checks the text a file entry gets in the list, and how the list box treats broadcasts, the
// choosing key and lines wider than itself. EntryLineText() is tested on its own; the other tests
// use a fixture that places a small dialog with a list on the desktop and hands events straight to
// HandleEvent(), with no modal loop. All entries carry this one time, so the date column reads
// 03/04/2021 05:06 throughout; the seconds are not shown.
constexpr dos::DateTime kMarch4{2021, 3, 4, 5, 6, 8};

std::unique_ptr<TFileEntry> Entry(const std::string& name, const std::string& dir) {
  return MakeEntry(name, dir, 1, kMarch4);
}

TEST(EntryLineText, PadsTheNameTo13ColumnsAndKeepsABlankAfterLongerOnes) {
  // The date starts at cell 13, or one blank after a name that is too long. ABCDEFGH.TXT takes 12
  // cells and gets 1 blank; CMakeLists.txt takes 14 and still gets 1. The two wide characters with
  // .txt take 2 * 2 + 4 = 8 cells and get 5 blanks; the joined emoji count as one wide character,
  // so 2 + 4 = 6 cells and 7 blanks.
  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"A", "A            03/04/2021 05:06 C:\\D\\"},
      {"ABCDEFGH.TXT", "ABCDEFGH.TXT 03/04/2021 05:06 C:\\D\\"},
      {"CMakeLists.txt", "CMakeLists.txt 03/04/2021 05:06 C:\\D\\"},
      {"\u00E9t\u00E9.txt",
       "\u00E9t\u00E9.txt      03/04/2021 05:06 C:\\D\\"},  // columns, not bytes
      // Cells, whatever the script: marks take none, wide characters two.
      {"e\u0301te\u0301.txt", "e\u0301te\u0301.txt      03/04/2021 05:06 C:\\D\\"},
      {"\u4E2D\u6587.txt", "\u4E2D\u6587.txt     03/04/2021 05:06 C:\\D\\"},
      {"\u0928\u092E\u0938\u094D\u0924\u0947",
       "\u0928\u092E\u0938\u094D\u0924\u0947         03/04/2021 05:06 C:\\D\\"},
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467.txt",
       "\U0001F468\u200D\U0001F469\u200D\U0001F467.txt       03/04/2021 05:06 C:\\D\\"},
      {"a\u200Bb", "a\u200Bb           03/04/2021 05:06 C:\\D\\"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TFileEntry> e = Entry(c.name, "C:\\D\\");
    EXPECT_EQ(EntryLineText(*e), c.line) << c.name;
  }
}

// The list is 29 cells wide and 4 high, with its scroll bar in the very next column. Inserting the
// dialog into the desktop puts it on the screen, where a test can read it back.
class FileListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = new TDialog(TRect(0, 0, 40, 10), "list");
    auto* bar = new TScrollBar(TRect(30, 1, 31, 5));
    dialog->Insert(bar);
    list = new TFileListBox(TRect(1, 1, 30, 5), 1, bar);
    dialog->Insert(list);
    TProgram::DeskTop->Insert(dialog);
  }
  // Makes entries F0, F1 and so on, all in `dir`; release() passes each one to the collection, and
  // the collection then goes to the list's model.
  void Fill(int count, const std::string& dir) {
    auto* files = new TFileCollection(500, 100);
    for (int i = 0; i < count; ++i)
      files->Insert(Entry("F" + std::to_string(i), dir).release());
    list->Model().TakeList(std::unique_ptr<TFileCollection>(files));
  }

  testing_support::HeadlessDrivers drivers;
  TApplication app;
  TDialog* dialog = nullptr;
  TFileListBox* list = nullptr;
};

TEST_F(FileListBoxTest, OtherBroadcastsPassUncleared) {
  for (uint16_t command : {cmCountChanged, cmShowSearchDir, uint16_t(999)}) {
    TEvent e;
    e.what = evBroadcast;
    e.message.command = command;
    list->HandleEvent(e);
    // A cleared event would no longer be evBroadcast, and the views after the list would miss it.
    EXPECT_EQ(e.what, evBroadcast) << command;
  }
}

TEST_F(FileListBoxTest, ChoosingInAnEmptyListOpensNoWindow) {
  size_t before = TProgram::DeskTop->Subviews().size();
  // The list needs the focus here so that the key is tried under the same conditions as with a
  // filled list.
  list->Select();
  TEvent e;
  e.what = evKeyDown;
  e.keyDown.keyCode = kbSpace;
  list->HandleEvent(e);
  EXPECT_EQ(TProgram::DeskTop->Subviews().size(), before);
}

TEST_F(FileListBoxTest, ChoosingALineOpensItsInformationWindow) {
  Fill(2, "C:\\DIR\\");
  list->Select();
  // Counted after the list is filled and selected, so that the key alone accounts for the one view
  // more.
  size_t before = TProgram::DeskTop->Subviews().size();
  TEvent e;
  e.what = evKeyDown;
  e.keyDown.keyCode = kbSpace;
  list->HandleEvent(e);
  EXPECT_EQ(TProgram::DeskTop->Subviews().size(), before + 1);
}

TEST_F(FileListBoxTest, LongLinesAreCutOnTheScreenButNotInTheirText) {
  std::string dir = "C:\\" + std::string(60, 'x') + "\\";
  Fill(1, dir);
  // The whole line is 13 + 17 + 64 = 94 cells, well under the limit of 255 passed here, so nothing
  // may be missing from it.
  EXPECT_EQ(list->GetText(0, 255), "F0           03/04/2021 05:06 " + dir);
  TPoint at = list->MakeGlobal({0, 0});
  // One blank column, then as much of the line as the other 28 hold; the
  // scroll bar comes right after.
  EXPECT_EQ(drivers.display.Text(at.x, at.y, 29), " F0           03/04/2021 05:0");
  // The list starts at column 1 of the dialog and the bar at column 30, hence 29 cells further on.
  EXPECT_EQ(drivers.display.Text(at.x + 29, at.y, 1), "\u25B2");
}

// Wider than the finder opens, the lines stand in columns: the name padded
// to the longest on show (cut with "…" past the cap), the size in bytes
// right-aligned or <DIR>, the date and time, the whole directory.
TEST(ColumnLineText, AlignsNameSizeDateAndDirectory) {
  auto dir = MakeEntry("SUB", "C:\\D\\", 0, kMarch4);
  dir->SetDir(true);
  auto small = MakeEntry("a.c", "C:\\D\\", 7, kMarch4);
  auto big = MakeEntry("CMakeLists.txt", "C:\\D\\SUB\\", 1234567, kMarch4);
  auto wide = MakeEntry("\u4E2D\u6587.txt", "C:\\D\\", 12, kMarch4);
  TColumnWidths widths = ColumnWidthsFor({dir.get(), small.get(), big.get(), wide.get()}, 40);
  EXPECT_EQ(widths.Name, 14);
  EXPECT_EQ(widths.Size, 7);
  const struct {
    const TFileEntry* entry;
    const char* line;
  } cases[] = {
      {dir.get(), "SUB               <DIR>  03/04/2021 05:06  C:\\D\\"},
      {small.get(), "a.c                   7  03/04/2021 05:06  C:\\D\\"},
      {big.get(), "CMakeLists.txt  1234567  03/04/2021 05:06  C:\\D\\SUB\\"},
      {wide.get(), "\u4E2D\u6587.txt             12  03/04/2021 05:06  C:\\D\\"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ColumnLineText(*c.entry, widths), c.line) << c.entry->Name();
  EXPECT_EQ(ColumnHeaderText(widths), "Name               Size  Date       Time   Directory");
  // Past the cap a name is cut, and the columns stay aligned.
  widths = ColumnWidthsFor({big.get(), small.get()}, 8);
  EXPECT_EQ(widths.Name, 8);
  EXPECT_EQ(ColumnLineText(*big, widths), "CMakeLi\u2026  1234567  03/04/2021 05:06  C:\\D\\SUB\\");
  EXPECT_EQ(ColumnLineText(*small, widths), "a.c             7  03/04/2021 05:06  C:\\D\\");
  // Short names and sizes keep their headings' room.
  widths = ColumnWidthsFor({small.get()}, 40);
  EXPECT_EQ(ColumnLineText(*small, widths), "a.c       7  03/04/2021 05:06  C:\\D\\");
  EXPECT_EQ(ColumnHeaderText(widths), "Name   Size  Date       Time   Directory");
}

// At the width the finder opens with, a line is the list's own line;
// wider, it is in columns, as wide as the lines on the page need.
TEST_F(FileListBoxTest, TheLineIsTheListsOwnAtItsWidthAndInColumnsWider) {
  Fill(3, "C:\\D\\");
  struct Case {
    int width;
    std::string line;
    std::string header;
  };
  for (const Case& c : {Case{TFileListBox::kLineWidth, "F0           03/04/2021 05:06 C:\\D\\", ""},
                        Case{TFileListBox::kLineWidth + 1, "F0        1  03/04/2021 05:06  C:\\D\\",
                             "Name   Size  Date       Time   Directory"}}) {
    TRect outer(0, 0, c.width + 12, 10), inner(1, 1, 1 + c.width, 5);
    dialog->Locate(outer);
    list->Locate(inner);
    list->DrawView();
    EXPECT_EQ(list->InColumns(), !c.header.empty()) << c.width;
    EXPECT_EQ(list->GetText(0, 255), c.line) << c.width;
    EXPECT_EQ(list->HeaderText(), c.header) << c.width;
  }
}

}  // namespace
