// The status line's hint: after the keys and a bar, cut to the room it has.
#include "tv/views/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_app.h"
#include "tv/app/application.h"

using namespace tv;

namespace {

TEST(StatusLineHint, KeepsTheLastColumnAndTheMarginAndEndsInAnEllipsisWhereItIsCut) {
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
           {"one cell too long for it!", 0, keys + "one cell too long for i\u2026 "},
           {"one cell too long for it!", 9, keys + "one cell too l\u2026" + std::string(10, ' ')},
           {"Searching \u00e9t\u00e9: 12 found   ~Esc~ Stop", 0,
            keys + "Searching \u00e9t\u00e9: 12 found\u2026 "},
           {"Press ~Esc~ to stop the search now", 0, keys + "Press Esc to stop the s\u2026 "},
       }) {
    line->HintMargin = c.margin;
    line->SetHint(c.hint);
    line->DrawView();
    EXPECT_EQ(drivers.display.Text(0, 4, 40), c.row) << c.hint << ", margin " << c.margin;
  }
  // A marked key cut in the middle leaves the ellipsis in the text's colour.
  line->HintMargin = 0;
  line->SetHint("Press ~Escape and then more~ now");
  line->DrawView();
  EXPECT_EQ(drivers.display.Text(15, 4, 25), "Press Escape and then m\u2026 ");
  EXPECT_EQ(drivers.display.Attr(38, 4), drivers.display.Attr(15, 4));
  EXPECT_NE(drivers.display.Attr(21, 4), drivers.display.Attr(15, 4));
}

}  // namespace
