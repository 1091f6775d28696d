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
  // Opening it recorded nothing: the line's text was only offered.
  EXPECT_EQ(HistoryItems(3), (std::vector<std::string>{"old.txt", "older.txt", "oldest.txt"}));
  EXPECT_EQ(Text(2, 3, 12), " older.txt  ");  // the list is gone
}

TEST_F(HistoryTest, TheLinesOwnTextCanBeTakenBackAndIsNotOfferedTwice) {
  HistorySet(3, {"a.txt", "mine", "b.txt"});
  line->SetData("mine");
  drivers.input.PushKey(kbDown);
  drivers.input.OnEmpty = [&] {
    drivers.input.OnEmpty = nullptr;
    EXPECT_EQ(Text(3, 3, 6), "mine  ");
    EXPECT_EQ(Text(3, 4, 6), "a.txt ");
    EXPECT_EQ(Text(3, 5, 6), "b.txt ");
    EXPECT_EQ(Text(3, 6, 6), "\u2550\u2550\u2550\u2550\u2550\u2550");  // the frame: three rows
    line->SetData("typed over");  // what the line holds meanwhile is not what comes back
    drivers.input.PushKey(kbUp);
    drivers.input.PushKey(kbEnter);
  };
  Pump();
  EXPECT_EQ(line->Data, "mine");
  EXPECT_EQ(HistoryItems(3), (std::vector<std::string>{"a.txt", "mine", "b.txt"}));
}

TEST_F(HistoryTest, AnEmptyLineOffersTheNewestFirst) {
  HistorySet(3, {"newest", "older"});
  line->SetData("");
  drivers.input.PushKey(kbDown);
  drivers.input.PushKey(kbEnter);
  Pump();
  EXPECT_EQ(line->Data, "newest");
}

TEST(HistoryChoices, TheLinesTextFirstThenTheRestNewestFirst) {
  HistoryClear();
  HistorySet(5, {"c", "b", "a"});
  struct Case {
    std::string current;
    std::vector<std::string> choices;
  };
  for (const Case& c : std::vector<Case>{{"", {"c", "b", "a"}},
                                         {"b", {"b", "c", "a"}},
                                         {"c", {"c", "b", "a"}},
                                         {"new", {"new", "c", "b", "a"}}})
    EXPECT_EQ(HistoryChoices(5, c.current), c.choices) << "current '" << c.current << "'";
  EXPECT_EQ(HistoryChoices(6, "x"), std::vector<std::string>{"x"});
  HistoryClear();
}

// The drop-down is cut to the inside of the owner's frame and to what its
// owners show, wherever the line and its icon stand.
class HistoryPlaceTest : public testing_support::ControlTest {
 protected:
  // A dialog of `width` x 12 at `origin` of the desktop, with a line that
  // ends where its icon starts and the icon against the right frame.
  void Build(TPoint origin, int width) {
    HistoryClear();
    HistorySet(4, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    NewDialog(width, 12);
    dialog->MoveTo(origin.x, origin.y);
    line = new TInputLine(TRect(10, 2, width - 3, 3), 30);
    dialog->Insert(line);
    icon = new THistory(TRect(width - 3, 2, width - 1, 3), line, 4);
    dialog->Insert(icon);
    dialog->SelectNext(false);
    Show();
  }
  void TearDown() override { HistoryClear(); }

  TInputLine* line = nullptr;
  THistory* icon = nullptr;
};

TEST_F(HistoryPlaceTest, InsideTheOwnersFrameAndOnTheScreen) {
  struct Case {
    TPoint origin;
    int width;
    TRect bounds;  // in the dialog
  };
  // The desktop is 80 x 23 from row 1; a dialog past its right or bottom
  // edge keeps the list where it shows. Seven rows of the nine texts.
  for (const Case& c : std::vector<Case>{
           {{0, 0}, 40, TRect(9, 1, 39, 10)},
           {{20, 3}, 62, TRect(9, 1, 60, 10)},
           {{60, 0}, 40, TRect(9, 1, 20, 10)},
           {{0, 16}, 40, TRect(9, 1, 39, 7)},
       }) {
    Build(c.origin, c.width);
    EXPECT_EQ(icon->DropDownBounds(7), c.bounds) << c.origin.x << "," << c.origin.y;
    TProgram::DeskTop->Remove(dialog);
    delete dialog;
    dialog = nullptr;
  }
}

TEST_F(HistoryPlaceTest, TheListLeavesTheRightFrameWhole) {
  Build({0, 0}, 40);
  drivers.input.PushKey(kbDown);
  drivers.input.OnEmpty = [&] {
    drivers.input.OnEmpty = nullptr;
    // The dialog's right frame, column 39, stays as it was down the list.
    for (int y = 2; y <= 11; ++y)
      EXPECT_EQ(Text(39, y, 1), "\u2551") << "row " << y;
    // The list's own right edge stands just inside it.
    EXPECT_EQ(Text(38, 2, 2), "\u2557\u2551");
    EXPECT_EQ(Text(38, 10, 2), "\u255D\u2551");
    drivers.input.PushKey(kbEsc);
  };
  Pump();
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
