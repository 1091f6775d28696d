// The Yes/No question: which answer each key and click gives, and how the
// question is laid out in its three rows.
#include "dialogs/ask_yes_no.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_app.h"
#include "tv/app/application.h"

using namespace tv;

namespace {

// The dialog, 60 by 7, centred on the 80 by 23 desktop below the menu bar:
// screen columns 10 to 69, rows 9 to 15. Its text area is 58 columns from
// column 11 on rows 11 to 13; the buttons' top row is row 13.
constexpr int kTextX = 11;
constexpr int kTextWidth = 58;
constexpr TPoint kYes{30, 13};
constexpr TPoint kNo{48, 13};
constexpr TPoint kCloseIcon{13, 9};

class AskYesNoTest : public ::testing::Test {
 protected:
  // Runs the question; once it is on the screen, keeps the text rows and
  // plays `script`.
  bool Ask(const std::string& question, std::function<void()> script) {
    drivers.input.OnEmpty = [this, script] {
      text = drivers.Rows(11, 13, kTextX, kTextWidth);
      title = drivers.display.Row(9);
      auto play = script;  // resetting OnEmpty destroys this lambda
      drivers.input.OnEmpty = nullptr;
      play();
    };
    return AskYesNo(question);
  }
  std::function<void()> Keys(std::vector<uint16_t> keys) {
    return [this, keys] {
      for (uint16_t k : keys)
        drivers.input.PushKey(k);
    };
  }
  std::function<void()> Click(TPoint where) {
    return [this, where] { drivers.input.PushClick(where); };
  }

  testing_support::HeadlessDrivers drivers;
  TApplication app;
  std::vector<std::string> text;
  std::string title;
};

TEST_F(AskYesNoTest, EachWayOfAnsweringGivesItsAnswer) {
  const struct {
    const char* what;
    std::function<void()> script;
    bool yes;
  } cases[] = {
      {"Enter: Yes has the focus", Keys({kbEnter}), true},
      {"Space on the focused Yes", Keys({kbSpace}), true},
      {"Tab to No, then Enter", Keys({kbTab, kbEnter}), false},
      {"Tab to No, then Space", Keys({kbTab, kbSpace}), false},
      {"Tab twice is back on Yes", Keys({kbTab, kbTab, kbEnter}), true},
      {"Alt+Y", Keys({kbAltY}), true},
      {"Y alone", Keys({KeyCodeForChar('y')}), true},
      {"Alt+N", Keys({kbAltN}), false},
      {"N alone", Keys({KeyCodeForChar('n')}), false},
      {"Esc", Keys({kbEsc}), false},
      {"click on Yes", Click(kYes), true},
      {"click on No", Click(kNo), false},
      {"click on the close icon", Click(kCloseIcon), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ask("Print file names?", c.script), c.yes) << c.what;
    EXPECT_TRUE(drivers.input.Empty()) << c.what;
  }
  // Each dialog was taken off the desktop again.
  EXPECT_EQ(drivers.display.Text(10, 9, 60), drivers.display.Text(10, 20, 60));
}

TEST_F(AskYesNoTest, ShortQuestionIsCentredOnTheFirstRow) {
  Ask("Print file names?", Keys({kbEsc}));
  EXPECT_NE(title.find(" Please answer Yes or No "), std::string::npos) << title;
  ASSERT_EQ(text.size(), 3u);
  EXPECT_EQ(text[0], std::string(20, ' ') + "Print file names?" + std::string(21, ' '));
  EXPECT_EQ(text[1], std::string(kTextWidth, ' '));
  // The third row holds the buttons' top: Yes at 17 to 25, No at 35 to 42.
  EXPECT_EQ(text[2].substr(0, 16), std::string(16, ' '));
  EXPECT_NE(text[2].find("Yes"), std::string::npos);
  EXPECT_NE(text[2].find("No"), std::string::npos);
}

// Words of 9 characters, "w10000000", "w10000001"...: five to a row of 58.
std::string Words(int count) {
  std::string s;
  for (int i = 0; i < count; ++i)
    s += (i ? " w" : "w") + std::to_string(10000000 + i);
  return s;
}

TEST_F(AskYesNoTest, LongQuestionWrapsCentredAndIsCutAfterThreeRows) {
  Ask(Words(30), Keys({kbEsc}));  // six rows' worth
  const std::string indent(4, ' ');
  const std::string tail(5, ' ');
  EXPECT_EQ(text[0], indent + Words(5) + tail);
  EXPECT_EQ(text[1], indent + "w10000005 w10000006 w10000007 w10000008 w10000009" + tail);
  // On the third row only where no button covers it.
  EXPECT_EQ(text[2].substr(0, 16), indent + "w10000010 w1");
  // Nothing of the fourth row anywhere below.
  for (int y = 14; y <= 15; ++y)
    EXPECT_EQ(drivers.display.Row(y).find("w100000"), std::string::npos) << y;
}

TEST_F(AskYesNoTest, SixtyCharacterQuestionWrapsOntoTheSecondRow) {
  std::string question = "Print the names of every file found below this directory now?";
  Ask(question, Keys({kbEsc}));
  // 56 characters fit the first row, indented by one; "now?" by 27.
  EXPECT_EQ(text[0], " Print the names of every file found below this directory ");
  EXPECT_EQ(text[1], std::string(27, ' ') + "now?" + std::string(27, ' '));
}

TEST_F(AskYesNoTest, EmptyQuestionShowsNoTextAndStillAnswers) {
  EXPECT_TRUE(Ask("", Keys({kbEnter})));
  EXPECT_EQ(text[0], std::string(kTextWidth, ' '));
  EXPECT_EQ(text[1], std::string(kTextWidth, ' '));
}

}  // namespace
