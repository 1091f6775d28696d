// The label: drawn with its hot key, light while its control has the
// focus; its hot key or a click focuses that control.
#include "tv/views/label.h"

#include <gtest/gtest.h>

#include "support/control_test_support.h"
#include "tv/views/input_line.h"

using namespace tv;

namespace {

class LabelTest : public testing_support::ControlTest {
 protected:
  // "~F~ile Mask:" linked to an input line, and a button inserted last, so
  // the button starts with the focus.
  void SetUp() override {
    NewDialog();
    line = new TInputLine(TRect(15, 2, 30, 3), 20);
    dialog->Insert(line);
    label = new TLabel(TRect(2, 2, 14, 3), "~F~ile Mask:", line);
    dialog->Insert(label);
    button = new testing_support::TCountingButton(TRect(2, 5, 14, 7), "~O~K", cmOK, bfNormal);
    dialog->Insert(button);
    Show();
  }
  uint8_t AttrAt(int x) const { return drivers.display.Attr(label->MakeGlobal({x, 0}).x, 3); }

  TInputLine* line = nullptr;
  TLabel* label = nullptr;
  testing_support::TCountingButton* button = nullptr;
};

TEST_F(LabelTest, DrawsTheHotKeyAndTurnsLightWithItsControl) {
  ASSERT_TRUE(button->GetState(sfFocused));
  EXPECT_EQ(Text(2, 3, 12), " File Mask: ");
  EXPECT_FALSE(label->Light);
  EXPECT_EQ(AttrAt(1), label->MapColor(3));  // the hot key
  EXPECT_EQ(AttrAt(2), label->MapColor(1));
  line->Focus();
  EXPECT_TRUE(label->Light);
  EXPECT_EQ(AttrAt(1), label->MapColor(4));
  EXPECT_EQ(AttrAt(2), label->MapColor(2));
  EXPECT_NE(label->MapColor(1), label->MapColor(2));
  button->Focus();
  EXPECT_FALSE(label->Light);
  EXPECT_EQ(AttrAt(2), label->MapColor(1));
}

TEST_F(LabelTest, AltWithTheHotKeyFocusesTheControl) {
  EXPECT_TRUE(Key(kbAltF));
  EXPECT_TRUE(line->GetState(sfFocused));
  EXPECT_EQ(button->Presses, 0);
}

TEST_F(LabelTest, ThePlainLetterFocusesTheControlUnlessTypedIntoAnInputLine) {
  EXPECT_TRUE(Key(KeyCodeForChar('f'), 'f'));
  EXPECT_TRUE(line->GetState(sfFocused));
  // In the input line the letter is text.
  line->SetData("");
  EXPECT_TRUE(Key(KeyCodeForChar('f'), 'f'));
  EXPECT_EQ(line->Data, "f");
}

TEST_F(LabelTest, AClickFocusesTheControl) {
  Click(label->MakeGlobal({6, 0}));
  EXPECT_TRUE(line->GetState(sfFocused));
  EXPECT_TRUE(label->Light);
}

}  // namespace
