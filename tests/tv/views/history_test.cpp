// The history of an input line: the lists of earlier texts, and the icon
// that drops them down beside the line.
#include "tv/views/history.h"

#include <gtest/gtest.h>

#include "support/control_test_support.h"
#include "tv/core/history_list.h"
#include "tv/views/input_line.h"

using namespace tv;
using testing_support::TCountingButton;

namespace {

TEST(HistoryList, TheNewestFirstEachTextOnceAtMostAHundred) {
  HistoryClear();
  for (const char* text : {"a", "b", "a", "", "c"})
    HistoryAdd(7, text);
  EXPECT_EQ(HistoryItems(7), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(HistoryStr(7, 0), "c");
  EXPECT_EQ(HistoryStr(7, 3), "");
  EXPECT_EQ(HistoryCount(8), 0);  // each id has its own
  for (int i = 0; i < 150; ++i)
    HistoryAdd(7, std::to_string(i));
  ASSERT_EQ(HistoryCount(7), kHistoryMax);
  EXPECT_EQ(HistoryStr(7, 0), "149");
  EXPECT_EQ(HistoryStr(7, kHistoryMax - 1), "50");
  HistorySet(7, {"x", "y", "x", "", "z"});
  EXPECT_EQ(HistoryItems(7), (std::vector<std::string>{"x", "y", "z"}));
  HistoryClear();
}

class HistoryTest : public testing_support::ControlTest {
 protected:
  // An input line at (2, 2) of the dialog with its icon right of it, and a
  // button after them.
  void SetUp() override {
    HistoryClear();
    NewDialog(40, 12);
    line = new TInputLine(TRect(2, 2, 20, 3), 30);
    dialog->Insert(line);
    icon = new THistory(TRect(20, 2, 23, 3), line, 3);
    dialog->Insert(icon);
    button = new TCountingButton(TRect(2, 8, 12, 10), "~O~K", cmOK, bfNormal);
    dialog->Insert(button);
    dialog->SelectNext(false);
    Show();
  }
  void TearDown() override { HistoryClear(); }

  TInputLine* line = nullptr;
  THistory* icon = nullptr;
  TCountingButton* button = nullptr;
};

TEST_F(HistoryTest, ThePressOfAButtonRecordsTheLinesText) {
  auto* real = new TButton(TRect(20, 8, 30, 10), "~G~o", cmOK, bfNormal);
  dialog->Insert(real);
  line->SetData("*.pas");
  Click(real->MakeGlobal({3, 0}));  // pressed: cmRecordHistory, then its command
  line->SetData("*.c");
  Message(dialog, evBroadcast, cmRecordHistory, nullptr);
  EXPECT_EQ(HistoryItems(3), (std::vector<std::string>{"*.c", "*.pas"}));
}

TEST_F(HistoryTest, DownInTheLineDropsTheListAndEnterTakesTheChosenText) {
  HistorySet(3, {"old.txt", "older.txt", "oldest.txt"});
  line->SetData("new.txt");
  // The icon, then the list below the line: the line's own text first,
  // then the earlier ones; the one before the line's is chosen.
  drivers.input.PushKey(kbDown);
  drivers.input.OnEmpty = [&] {
    drivers.input.OnEmpty = nullptr;
    EXPECT_EQ(Text(3, 3, 10), "new.txt   ");
    EXPECT_EQ(Text(3, 4, 10), "old.txt   ");
    EXPECT_EQ(Text(3, 6, 10), "oldest.txt");
    // The terminal's cursor stands on the chosen line.
    EXPECT_EQ(drivers.display.CursorPos(), (TPoint{3, 4}));
    drivers.input.PushKey(kbDown);
    drivers.input.PushKey(kbEnter);
  };
  Pump();
  EXPECT_EQ(line->Data, "older.txt");
  EXPECT_EQ(dialog->Current, line);
  // Opening it put the line's text first.
  EXPECT_EQ(HistoryItems(3),
            (std::vector<std::string>{"new.txt", "old.txt", "older.txt", "oldest.txt"}));
  EXPECT_EQ(Text(2, 3, 12), " older.txt  ");  // the list is gone
}

TEST_F(HistoryTest, EscLeavesTheLineAsItWas) {
  HistorySet(3, {"old.txt"});
  line->SetData("mine");
  drivers.input.PushKey(kbDown);
  drivers.input.PushKey(kbEsc);
  Pump();
  EXPECT_EQ(line->Data, "mine");
}

TEST_F(HistoryTest, AClickOnTheIconOpensTheListAndADoubleClickChooses) {
  HistorySet(3, {"first", "second"});
  line->SetData("first");
  TPoint iconAt = icon->MakeGlobal({1, 0});
  drivers.input.PushClick(iconAt);
  // The list's second row: "second".
  drivers.input.PushClick({4, 4}, true);
  Pump();
  EXPECT_EQ(line->Data, "second");
}

TEST_F(HistoryTest, DownElsewhereIsNotTheIcons) {
  HistorySet(3, {"old"});
  line->SetData("mine");
  Key(kbTab);  // the button has the focus
  EXPECT_FALSE(Key(kbDown));
  EXPECT_EQ(line->Data, "mine");
}

}  // namespace
