// The status line's hint: after the keys and a bar, cut in the middle to
// the room it has.
#include "tv/views/status_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/core/text.h"

using namespace tv;

namespace {

TEST(StatusLineHint, KeepsTheLastColumnAndTheMarginAndIsCutInTheMiddle) {
  testing_support::HeadlessDrivers drivers({40, 5});
  TApplication app;
  TStatusLine* line = TProgram::StatusLine;
  ASSERT_NE(line, nullptr);
  struct Case {
    const char* hint;
    int margin;
    std::string row;  // the 40 cells of the bottom row
  };
  // The keys take " Alt-X Exit " (columns 1 to 12), the bar columns 13
  // and 14: the hint starts at column 15.
  const std::string keys = "  Alt-X Exit \u2502 ";
  for (const Case& c : std::vector<Case>{
           {"short", 0, keys + "short" + std::string(20, ' ')},
           {"exactly twenty-four cell", 0, keys + "exactly twenty-four cell "},
           {"one cell too long for it!", 0, keys + "one cell too\u2026ong for it! "},
           {"one cell too long for it!", 9, keys + "one cel\u2026for it!" + std::string(10, ' ')},
           {"Searching \u00e9t\u00e9: 12 found   ~Esc~ Stop", 0,
            keys + "Searching \u00e9t\u2026   Esc Stop "},
           {"Press ~Esc~ to stop the search now", 0, keys + "Press Esc to\u2026 search now "},
       }) {
    line->HintMargin = c.margin;
    line->SetHint(c.hint);  // the head gets the odd cell
    line->DrawView();
    EXPECT_EQ(drivers.display.Text(0, 4, 40), c.row) << c.hint << ", margin " << c.margin;
  }
  // A marked run cut in the middle leaves the ellipsis in the text's
  // colour, and the run's both ends marked.
  line->HintMargin = 0;
  line->SetHint("Press ~Escape and then more~ now");
  line->DrawView();
  EXPECT_EQ(drivers.display.Text(15, 4, 25), "Press Escape\u2026en more now ");
  uint8_t plain = drivers.display.Attr(15, 4);
  // "Escape" in 21 to 26, "…" in 27, "en more" in 28 to 34, " now" after.
  for (int x : {21, 26, 27, 28, 34, 35})
    EXPECT_EQ(drivers.display.Attr(x, 4) != plain, x != 27 && x != 35) << "column " << x;
}

// A text that names no key is drawn as it is: each ~ shows, and nothing
// takes the hot-key colour; cut in the middle as a marked hint is.
TEST(StatusLineHint, APlainHintShowsItsTildesInOneColour) {
  testing_support::HeadlessDrivers drivers({40, 5});
  TApplication app;
  TStatusLine* line = TProgram::StatusLine;
  const std::string keys = "  Alt-X Exit \u2502 ";
  const struct {
    const char* text;
    std::string row;
  } cases[] = {
      {"Saved 14 files in ~/clip.txt", keys + "Saved 14 fil\u2026 ~/clip.txt "},
      {"Copied a~b~c.txt", keys + "Copied a~b~c.txt" + std::string(9, ' ')},
      {"~", keys + "~" + std::string(24, ' ')},
      {"in ~/a~b~c~d~e~f~g~h~i~j.txt", keys + "in ~/a~b~c~d\u2026g~h~i~j.txt "},
  };
  for (const auto& c : cases) {
    line->SetPlainHint(c.text);
    line->DrawView();
    EXPECT_EQ(drivers.display.Text(0, 4, 40), c.row) << c.text;
    uint8_t colour = drivers.display.Attr(15, 4);
    for (int x = 15; x < 39; ++x)
      EXPECT_EQ(drivers.display.Attr(x, 4), colour) << c.text << ", column " << x;
  }
  // The same text as a marked hint takes its marks as marks.
  line->SetHint("Copied a~b~c.txt");
  line->DrawView();
  EXPECT_EQ(drivers.display.Text(15, 4, 14), "Copied abc.txt");
  line->SetPlainHint("Copied a~b~c.txt");
  line->DrawView();
  EXPECT_EQ(drivers.display.Text(15, 4, 16), "Copied a~b~c.txt");
}

TEST(StatusLineHint, AnyHintFitsItsRoom) {
  testing_support::HeadlessDrivers drivers({40, 5});
  TApplication app;
  TStatusLine* line = TProgram::StatusLine;
  std::mt19937 random(20261222);
  const std::vector<std::string> pieces = {"a", " ", "~", "\u00e9", "\u4e2d", "e\u0301", "/"};
  for (int round = 0; round < 500; ++round) {
    std::string hint;
    for (int n = static_cast<int>(random() % 40); n > 0; --n)
      hint += pieces[random() % pieces.size()];
    line->HintMargin = static_cast<int>(random() % 12);
    line->SetHint(hint);
    line->DrawView();
    int room = 40 - 1 - line->HintMargin - 15;
    std::string shown = drivers.display.Text(15, 4, 25 - line->HintMargin);
    // Whole where it fits; else its start and end about an ellipsis.
    if (CStrLen(hint) <= room) {
      std::string plain;
      for (char c : hint)
        if (c != '~')
          plain += c;
      EXPECT_EQ(shown.substr(0, plain.size()), plain) << hint;
    } else {
      EXPECT_NE(shown.find("\u2026"), std::string::npos) << hint;
    }
    EXPECT_EQ(drivers.display.Text(40 - 1 - line->HintMargin, 4, line->HintMargin + 1),
              std::string(static_cast<size_t>(line->HintMargin) + 1, ' '))
        << hint;
  }
}

}  // namespace
