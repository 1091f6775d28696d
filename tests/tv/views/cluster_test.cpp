// Check boxes and radio buttons: drawn with their marks and hot keys; the
// arrows, Space, the hot keys and clicks change what is marked.
#include <gtest/gtest.h>

#include "support/control_test_support.h"
#include "tv/views/check_boxes.h"
#include "tv/views/input_line.h"
#include "tv/views/radio_buttons.h"

using namespace tv;

namespace {

class ClusterTest : public testing_support::ControlTest {
 protected:
  void SetUp() override {
    NewDialog();
    line = new TInputLine(TRect(2, 1, 30, 2), 20);
    dialog->Insert(line);
    boxes = new TCheckBoxes(TRect(2, 3, 24, 5), {"~M~atch case", "~R~egular expression"});
    dialog->Insert(boxes);
    radios = new TRadioButtons(TRect(2, 6, 24, 9), {"~F~iles", "~D~irectories", "~B~oth"});
    radios->Value = 2;
    dialog->Insert(radios);
    Show();
    line->Focus();
  }
  // Rows on the screen: the dialog stands at the desktop's corner, one
  // row below the top.
  std::string Row(int y) const { return Text(2, y + 1, 22); }

  TInputLine* line = nullptr;
  TCheckBoxes* boxes = nullptr;
  TRadioButtons* radios = nullptr;
};

TEST_F(ClusterTest, DrawsEachItemWithItsMark) {
  EXPECT_EQ(Row(3), " [ ] Match case       ");
  EXPECT_EQ(Row(4), " [ ] Regular expressio");
  EXPECT_EQ(Row(6), " ( ) Files            ");
  EXPECT_EQ(Row(8), " (*) Both             ");
  radios->Value = 0;
  boxes->Value = 2;
  dialog->Redraw();
  EXPECT_EQ(Row(4), " [X] Regular expressio");
  EXPECT_EQ(Row(6), " (*) Files            ");
  EXPECT_EQ(Row(8), " ( ) Both             ");
  // The hot key stands out.
  EXPECT_EQ(drivers.display.Attr(2 + 5, 4), boxes->MapColor(3));
  EXPECT_EQ(drivers.display.Attr(2 + 6, 4), boxes->MapColor(1));
}

TEST_F(ClusterTest, SpaceTurnsTheFocusedBoxOverAndTheArrowsMove) {
  boxes->Focus();
  EXPECT_TRUE(Key(kbSpace, ' '));
  EXPECT_EQ(boxes->Value, 1u);
  EXPECT_TRUE(Key(kbDown));
  EXPECT_TRUE(Key(kbSpace, ' '));
  EXPECT_EQ(boxes->Value, 3u);
  EXPECT_TRUE(Key(kbSpace, ' '));
  EXPECT_EQ(boxes->Value, 1u);
  // Down past the last wraps to the first.
  EXPECT_TRUE(Key(kbDown));
  EXPECT_EQ(boxes->Sel, 0);
  EXPECT_TRUE(Key(kbUp));
  EXPECT_EQ(boxes->Sel, 1);
}

TEST_F(ClusterTest, MovingAmongRadioButtonsChoosesThem) {
  radios->Focus();
  EXPECT_EQ(radios->Sel, 0);
  EXPECT_TRUE(Key(kbDown));
  EXPECT_EQ(radios->Value, 1u);
  EXPECT_TRUE(Key(kbDown));
  EXPECT_EQ(radios->Value, 2u);
  EXPECT_TRUE(Key(kbSpace, ' '));
  EXPECT_EQ(radios->Value, 2u);  // pressing a chosen one keeps it
  EXPECT_EQ(Row(8), " (*) Both             ");
}

TEST_F(ClusterTest, HotKeysPressAnItemAndFocusTheCluster) {
  // Alt+letter from the input line.
  EXPECT_TRUE(Key(kbAltR));
  EXPECT_TRUE(boxes->GetState(sfFocused));
  EXPECT_EQ(boxes->Value, 2u);
  EXPECT_EQ(boxes->Sel, 1);
  // The plain letter once out of the input line.
  EXPECT_TRUE(Key(KeyCodeForChar('d'), 'd'));
  EXPECT_TRUE(radios->GetState(sfFocused));
  EXPECT_EQ(radios->Value, 1u);
  // In the input line a letter is text.
  line->Focus();
  line->SetData("");
  EXPECT_TRUE(Key(KeyCodeForChar('m'), 'm'));
  EXPECT_EQ(line->Data, "m");
  EXPECT_EQ(boxes->Value, 2u);
}

TEST_F(ClusterTest, AClickPressesTheItemClicked) {
  Click(boxes->MakeGlobal({8, 0}));
  EXPECT_TRUE(boxes->GetState(sfFocused));
  EXPECT_EQ(boxes->Value, 1u);
  Click(radios->MakeGlobal({3, 1}));
  EXPECT_EQ(radios->Value, 1u);
  // Below the last item: nothing.
  boxes->Value = 0;
  auto* tall = new TCheckBoxes(TRect(26, 3, 38, 7), {"~A~"});
  dialog->Insert(tall);
  Click(tall->MakeGlobal({2, 3}));
  EXPECT_EQ(tall->Value, 0u);
}

}  // namespace
