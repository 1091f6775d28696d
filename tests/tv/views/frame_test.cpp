// A frame's top row: the title centred between blanks, never over the
// close icon or the blank after it, counted in cells.
#include <gtest/gtest.h>

#include <string>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"

using namespace tv;

namespace {

// Puts a 30-column dialog on the desktop for each title and compares screen row 1 with a row
// assembled from the close icon, runs of double line and the title between blanks.
std::string Line(int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += "\u2550";
  return out;
}

TEST(FrameTest, TheTitleStaysClearOfTheCloseIcon) {
  const std::string icon = "\u2554\u2550[\u25A0]";
  // The icon takes columns 0 to 4. An 18-cell title starts at (30 - 18) / 2 = 6, leaving column 5
  // for its blank; one more cell would push that blank onto the icon. Ten wide characters need 20
  // cells, so nine remain.
  const struct {
    const char* what;
    std::string title;
    std::string row;
  } cases[] = {
      {"a short title, centred", "Test", icon + Line(7) + " Test " + Line(11) + "\u2557"},
      {"the longest that fits: a blank right after the icon", "ABCDEFGHIJKLMNOPQR",
       icon + " ABCDEFGHIJKLMNOPQR " + Line(4) + "\u2557"},
      {"a longer one loses its tail", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
       icon + " ABCDEFGHIJKLMNOPQR " + Line(4) + "\u2557"},
      {"wide characters count two cells",
       "\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587",
       icon + " \u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D " + Line(4) + "\u2557"},
  };
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  for (const auto& c : cases) {
    auto* dialog = new TDialog(TRect(0, 0, 30, 5), c.title);
    TProgram::DeskTop->Insert(dialog);
    EXPECT_EQ(drivers.display.Text(0, 1, 30), c.row) << c.what;
    TProgram::DeskTop->Remove(dialog);
    delete dialog;
  }
}

}  // namespace
