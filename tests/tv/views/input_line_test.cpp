// The input line: editing keys, select-all on focus, sideways scrolling,
// the length limit and the mouse.
#include "tv/views/input_line.h"

#include <gtest/gtest.h>

#include "support/control_test_support.h"

using namespace tv;
using testing_support::TCountingButton;

namespace {

// A key as the terminal delivers it.
struct Stroke {
  // 0 for characters that arrive as text without a key code, such as U'é' in the table below.
  uint16_t keyCode;
  // 0 for keys that carry no text, such as the arrows.
  char32_t text = 0;
  uint8_t shift = 0;
};
// Fills in both code and text, because the line inserts the text. Meant for ASCII, where one char
// is a whole character.
Stroke Char(char c) {
  return {KeyCodeForChar(c), static_cast<char32_t>(c)};
}
Stroke Shifted(uint16_t keyCode) {
  return {keyCode, 0, kbShift};
}

class InputLineTest : public testing_support::ControlTest {
 protected:
  // An input line 10 columns wide (8 for text) at (2, 2) of the dialog, with
  // a button inserted before it, so the line starts with the focus.
  TInputLine* MakeLine(const std::string& text, int maxLen = 20) {
    // Each call builds a new dialog and repoints `button` and `line`, so pointers kept from an
    // earlier call no longer match the fixture.
    NewDialog();
    button = new TCountingButton(TRect(2, 5, 14, 7), "~A~pply", cmOK, bfNormal);
    dialog->Insert(button);
    line = new TInputLine(TRect(2, 2, 12, 3), maxLen);
    // Set before the line gets the focus, so that the select-all on focus covers this text.
    line->SetData(text);
    dialog->Insert(line);
    Show();
    return line;
  }
  // The line sits in row 2 of the dialog and the desktop begins one row down, hence row 3. The 10
  // columns include the arrow cell at each end.
  std::string Shown() const { return Text(2, 3, 10); }
  // The screen position of column `x` of the line.
  TPoint At(int x) const { return line->MakeGlobal({x, 0}); }

  TInputLine* line = nullptr;
  TCountingButton* button = nullptr;
};

struct EditCase {
  const char* name;
  std::string start;
  std::vector<Stroke> keys;
  std::string data;
  int caret;  // a byte offset
};

TEST_F(InputLineTest, EditingKeys) {
  // Each case starts with the whole text selected and the caret at its end, so those that must not
  // replace everything first press an arrow, Home or End. Carets count bytes: in "é-中" the caret
  // after the hyphen is at 2 + 1 = 3, and in the Devanagari case four characters of three bytes
  // and the hyphen make 13. The mark 0x0301 is refused at the start, with no letter before it to
  // join, yet accepted after "cafe".
  const EditCase cases[] = {
      {"typing replaces the text selected on focus", "*.txt", {Char('a'), Char('b')}, "ab", 2},
      {"Home then typing inserts", "*.txt", {{kbHome}, Char('x')}, "x*.txt", 1},
      {"Backspace at the end", "*.txt", {{kbEnd}, {kbBack}}, "*.tx", 4},
      {"Backspace at the start does nothing", "ab", {{kbHome}, {kbBack}}, "ab", 0},
      {"Backspace removes the whole selection", "*.txt", {{kbBack}}, "", 0},
      {"Del at the start", "*.txt", {{kbHome}, {kbDel}}, ".txt", 0},
      {"Del at the end does nothing", "ab", {{kbEnd}, {kbDel}}, "ab", 2},
      {"Right arrows then typing",
       "*.txt",
       {{kbHome}, {kbRight}, {kbRight}, Char('Z')},
       "*.Ztxt",
       3},
      {"Left from the end", "*.txt", {{kbLeft}, Char('X')}, "*.txXt", 5},
      {"Ins switches to overwrite", "*.txt", {{kbHome}, {kbIns}, Char('a'), Char('b')}, "abtxt", 2},
      {"Ins twice inserts again", "ab", {{kbHome}, {kbIns}, {kbIns}, Char('c')}, "cab", 1},
      {"Ctrl+Left stops after a backslash", "C:\\SRC\\A.PAS", {{kbCtrlLeft}}, "C:\\SRC\\A.PAS", 7},
      {"Ctrl+Right skips past a backslash", "C:\\SRC", {{kbHome}, {kbCtrlRight}}, "C:\\SRC", 3},
      {"Shift+Left selects, typing replaces",
       "*.txt",
       {{kbEnd}, Shifted(kbLeft), Shifted(kbLeft), Char('Q')},
       "*.tQ",
       4},
      {"Shift+Home selects to the start", "abc", {{kbEnd}, Shifted(kbHome), {kbDel}}, "", 0},
      {"Ctrl+Backspace removes a word", "C:\\SRC\\A", {{kbEnd}, {kbCtrlBack}}, "C:\\SRC\\", 7},
      {"Ctrl+Y empties the line", "*.txt", {{kbHome}, {0x1519}}, "", 0},
      {"control characters are never inserted",
       "ab",
       {{kbHome}, {0x1E01}, {0, 0x07}, {0, 0x9B}, {0, 0x0301}},
       "ab",
       0},
      {"non-ASCII text goes in as UTF-8", "x", {{0, U'é'}, {0, U'中'}}, "é中", 5},
      {"Left steps over a whole character", "é中", {{kbLeft}, Char('-')}, "é-中", 3},
      {"Backspace removes a whole character", "aé", {{kbEnd}, {kbBack}}, "a", 1},
      {"a typed mark joins the letter before it",
       "cafe",
       {{kbEnd}, {0, 0x0301}, {kbLeft}, Char('-')},
       "caf-e\u0301",
       4},
      {"Right steps over a letter with its marks",
       "e\u0301\u0302x",
       {{kbHome}, {kbRight}, Char('-')},
       "e\u0301\u0302-x",
       6},
      {"Backspace removes a letter with its marks", "ae\u0301", {{kbEnd}, {kbBack}}, "a", 1},
      {"Left steps over a joined emoji whole",
       "\U0001F468\u200D\U0001F469\u200D\U0001F467",
       {{kbEnd}, {kbLeft}, Char('-')},
       "-\U0001F468\u200D\U0001F469\u200D\U0001F467",
       1},
      {"Left steps over a Devanagari syllable",
       "\u0928\u092E\u0938\u094D\u0924\u0947",
       {{kbEnd}, {kbLeft}, Char('-')},
       "\u0928\u092E\u0938\u094D-\u0924\u0947",
       13},
  };
  for (const EditCase& c : cases) {
    // A new line for each case keeps overwrite mode, selection and scroll position from leaking
    // into the next one.
    MakeLine(c.start);
    for (const Stroke& s : c.keys)
      Key(s.keyCode, s.text, s.shift);
    EXPECT_EQ(line->Data, c.data) << c.name;
    EXPECT_EQ(line->CurPos(), c.caret) << c.name;
    delete dialog;
  }
}

TEST_F(InputLineTest, FocusSelectsTheWholeTextInTheSelectedColour) {
  MakeLine("*.txt");
  EXPECT_EQ(Shown(), " *.txt    ");
  EXPECT_EQ(line->SelStart(), 0);
  EXPECT_EQ(line->SelEnd(), 5);
  uint8_t selected = line->MapColor(3), normal = line->MapColor(2);
  // Without this the column checks below would pass even if the selection were not coloured at
  // all.
  EXPECT_NE(selected, normal);
  // Column 0 is the cell of the left arrow, so the five selected characters take columns 1 to 5.
  EXPECT_EQ(drivers.display.Attr(At(0).x, At(0).y), normal);
  for (int x = 1; x <= 5; ++x)
    EXPECT_EQ(drivers.display.Attr(At(x).x, At(x).y), selected) << x;
  EXPECT_EQ(drivers.display.Attr(At(6).x, At(6).y), normal);
  // Leaving and coming back selects it again.
  Key(kbHome);
  // Home has dropped the selection, so the one found after the two Tabs can only come from
  // regaining the focus.
  EXPECT_EQ(line->SelEnd(), line->SelStart());
  Key(kbTab);
  EXPECT_FALSE(line->GetState(sfFocused));
  Key(kbTab);
  EXPECT_TRUE(line->GetState(sfFocused));
  EXPECT_EQ(line->SelStart(), 0);
  EXPECT_EQ(line->SelEnd(), 5);
}

TEST_F(InputLineTest, PrintableKeysAreTakenSoPlainHotKeysDoNotFire) {
  MakeLine("");
  EXPECT_TRUE(Key(KeyCodeForChar('a'), 'a'));
  EXPECT_EQ(line->Data, "a");
  // The letter is the hot key of "~A~pply"; no press shows that the line took it before the button
  // could.
  EXPECT_EQ(button->Presses, 0);
  // Alt+letter still presses the button; keys of no use to the line pass.
  EXPECT_FALSE(line->GetState(sfDisabled));
  Key(kbAltA);
  EXPECT_EQ(button->Presses, 1);
  // Key reports whether the event was used; the line has to leave this one for others.
  EXPECT_FALSE(Key(kbF5));
}

TEST_F(InputLineTest, ScrollsSidewaysWithArrowsAtTheEnds) {
  // With 8 text cells and the caret after the twelfth character, the first one shown is number 12
  // - 8 = 4, the "e". The caret itself stands in the right arrow's cell, which is free as nothing
  // is hidden there.
  MakeLine("abcdefghijkl");
  // The caret stands after the end: the start scrolls out at the left.
  EXPECT_EQ(Shown(), "\u25C4efghijkl ");
  EXPECT_EQ(drivers.display.Attr(At(0).x, At(0).y), line->MapColor(4));
  Key(kbHome);
  EXPECT_EQ(Shown(), " abcdefgh\u25BA");
  EXPECT_EQ(drivers.display.Attr(At(9).x, At(9).y), line->MapColor(4));
  // The caret reaches 9, one more than the 8 cells hold, so the text scrolls by one: 9 - 8 = 1.
  for (int i = 0; i < 9; ++i)
    Key(kbRight);
  EXPECT_EQ(Shown(), "\u25C4bcdefghi\u25BA");
  EXPECT_EQ(line->FirstPos(), 1);
  // Deleting from the end brings hidden text back into view.
  Key(kbEnd);
  // Nine characters remain, so one is still hidden at the left; the next Backspace leaves eight
  // and everything fits.
  for (int i = 0; i < 3; ++i)
    Key(kbBack);
  EXPECT_EQ(Shown(), "\u25C4bcdefghi ");
  Key(kbBack);
  EXPECT_EQ(Shown(), " abcdefgh ");
}

TEST_F(InputLineTest, TheTerminalCursorStandsAtTheCaret) {
  MakeLine("abc");
  Key(kbHome);
  Key(kbRight);
  EXPECT_TRUE(drivers.display.CursorVisible());
  // The text begins in column 1, so a caret after one character stands in column 2.
  EXPECT_EQ(drivers.display.CursorPos(), At(2));
  Key(kbEnd);
  EXPECT_EQ(drivers.display.CursorPos(), At(4));
  // Wide characters take two columns each.
  line->SetData("\u4E2D\u6587");
  line->DrawView();
  EXPECT_EQ(Shown(), " \u4E2D\u6587     ");  // 1 + 4 + 5 cells
  // SetData leaves the caret at the end. That is byte 6, but the cursor goes by cells: 1 + 2 * 2 =
  // 5.
  EXPECT_EQ(drivers.display.CursorPos(), At(5));
}

TEST_F(InputLineTest, TheLengthLimitCountsCharacters) {
  MakeLine("", 5);
  Type("abcdefg");
  EXPECT_EQ(line->Data, "abcde");
  // Overwriting at the limit still works; inserting does not.
  Key(kbHome);
  Key(kbIns);
  Type("X");
  // Overwriting swaps one character for another, so the count stays at five.
  EXPECT_EQ(line->Data, "Xbcde");
  MakeLine("", 3);
  Type("\u4E2D\u4E2D\u4E2D\u4E2D");
  // Three characters of three bytes each fit a limit of 3, so bytes are not what is counted.
  EXPECT_EQ(line->Data, "\u4E2D\u4E2D\u4E2D");
  // Text given to the line is cut to the limit too.
  line->SetData("123456");
  EXPECT_EQ(line->Data, "123");
}

TEST_F(InputLineTest, AClickPlacesTheCaretAndADragSelects) {
  MakeLine("*.txt");
  Click(At(3));  // on the "t"
  // Column 3 less the arrow cell gives offset 2. A click also drops the selection made on focus,
  // which is why "X" is inserted and does not replace the text.
  EXPECT_EQ(line->CurPos(), 2);
  EXPECT_EQ(line->SelStart(), line->SelEnd());
  Type("X");
  EXPECT_EQ(line->Data, "*.Xtxt");
  Click(At(9));  // past the end
  EXPECT_EQ(line->CurPos(), 6);
  // Column 1 is offset 0 and the final column 4 is offset 3, so "*.X" is selected and the hyphen
  // typed next replaces it.
  Drag(At(1), {At(2), At(4)});
  EXPECT_EQ(line->SelStart(), 0);
  EXPECT_EQ(line->SelEnd(), 3);
  EXPECT_EQ(line->CurPos(), 3);
  Type("-");
  EXPECT_EQ(line->Data, "-txt");
  // A double click selects everything.
  Click(At(2), true);
  EXPECT_EQ(line->SelStart(), 0);
  EXPECT_EQ(line->SelEnd(), 4);
}

TEST_F(InputLineTest, AClickFocusesTheLineAndPlacesTheCaret) {
  MakeLine("*.txt");
  Key(kbTab);  // to the button
  ASSERT_FALSE(line->GetState(sfFocused));
  Click(At(2));
  EXPECT_TRUE(line->GetState(sfFocused));
  EXPECT_EQ(line->CurPos(), 1);
  // Getting the focus by a click must not end in the usual select-all: the clicked position wins.
  EXPECT_EQ(line->SelStart(), line->SelEnd());
}

TEST_F(InputLineTest, HoldingTheMouseOnAnArrowScrolls) {
  MakeLine("abcdefghijkl");
  Key(kbHome);
  // The press scrolls once and each of the three repeats once more, so 0 becomes 4. Below, a press
  // and one repeat take it back from 4 to 2.
  Hold(At(9), 3);  // the right arrow: one character per event
  EXPECT_EQ(line->FirstPos(), 4);
  EXPECT_EQ(Shown(), "\u25C4efghijkl ");
  Hold(At(0), 1);  // the left arrow
  EXPECT_EQ(line->FirstPos(), 2);
}

TEST_F(InputLineTest, InAModalRunEnterAndEscStillReachTheDialog) {
  NewDialog();
  auto* ok = new TButton(TRect(2, 5, 14, 7), "O~K~", cmOK, bfDefault);
  // Inserted before the mask so that the mask has the focus; Enter must pass through the line to
  // reach this default button.
  dialog->Insert(ok);
  auto* mask = new TInputLine(TRect(2, 2, 12, 3), 20);
  mask->SetData("*.txt");
  dialog->Insert(mask);
  // The run focuses the line and selects its text, so these characters replace "*.txt".
  drivers.input.PushText("*.c");
  drivers.input.PushKey(kbEnter);
  EXPECT_EQ(app.ExecuteDialog(dialog), cmOK);
  // ExecuteDialog leaves the dialog alive, so the text can be read after the run and the same
  // dialog run again; the test deletes it at the end.
  EXPECT_EQ(mask->Data, "*.c");
  drivers.input.PushKey(kbEsc);
  EXPECT_EQ(app.ExecuteDialog(dialog), cmCancel);
  delete dialog;
}

}  // namespace
