// The viewer finds text: opened at a search's first match, F7 and
// Shift+F7, in the text and the hex view, the match marked on the screen.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/file_pager.h"
#include "dialogs/file_viewer.h"
#include "dialogs/view_file.h"
#include "dialogs/viewer_window.h"
#include "search/query/text_matcher.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"
#include "tv/views/status_line.h"

using namespace tv;

namespace {

constexpr int kTextTop = 2;

std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}

class ViewerFindTest : public ::testing::Test {
 protected:
  // Opens the file in a viewer; a find it was opened with runs until
  // Play lets it end.
  TFileViewer* Open(const std::string& content, std::shared_ptr<const TTextMatcher> find) {
    tree.File("f", content);
    ViewFile(tree.Path("f"), "f", nullptr, std::move(find));
    auto* window = dynamic_cast<TViewerWindow*>(TProgram::DeskTop->Front());
    viewer_ = window != nullptr ? window->Viewer : nullptr;
    return viewer_;
  }
  static std::shared_ptr<const TTextMatcher> Matcher(const std::string& text, bool regex = false) {
    return TTextMatcher::Make({text, false, regex}, nullptr);
  }
  // Plays the steps one after another, each once the input is empty and
  // no find runs (so a message that a find brings waits for the next
  // step), then quits.
  void Play(std::vector<std::function<void()>> steps = {}) {
    size_t next = 0;
    drivers.input.OnEmpty = [&] {
      if (viewer_ != nullptr && viewer_->Finding())
        return;
      if (next < steps.size())
        steps[next++]();
      else if (next++ == steps.size())
        drivers.input.PushCommand(cmQuit);
    };
    app.Run();
    drivers.input.OnEmpty = nullptr;
  }
  // Screen columns of viewer row `row` drawn in the marked colour.
  std::string Marked(TFileViewer* v, int row) const {
    std::string cells;
    for (int x = 1; x < 79; ++x)
      if (drivers.display.Attr(x, kTextTop + row) == v->MapColor(2))
        cells += drivers.display.Text(x, kTextTop + row, 1);
    return cells;
  }
  std::string Row(int row) const { return drivers.display.Text(1, kTextTop + row, 30); }

  TempTree tree;
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  TFileViewer* viewer_ = nullptr;
};

TEST_F(ViewerFindTest, OpensAtTheFirstMatchMarked) {
  std::string content = Lines(1, 100) + "here is the Needle, and a needle\n" + Lines(102, 200);
  TFileViewer* v = Open(content, Matcher("needle"));
  ASSERT_NE(v, nullptr);
  Play();
  EXPECT_EQ(v->MarkAt(), static_cast<std::int64_t>(content.find("Needle")));
  EXPECT_EQ(v->MarkLength(), 6);
  // Two rows of what leads to it above.
  EXPECT_EQ(Row(2).substr(0, 22), "here is the Needle, an");
  EXPECT_EQ(Marked(v, 2), "Needle");
  EXPECT_EQ(Marked(v, 1), "");
  EXPECT_NE(v->MapColor(2), v->MapColor(1));
}

TEST_F(ViewerFindTest, ShiftF7GoesToTheNextMatchAndSaysWhenThereIsNone) {
  std::string content = "a needle\n" + Lines(1, 50) + "\tneedle again\n";
  TFileViewer* v = Open(content, Matcher("needle"));
  ASSERT_NE(v, nullptr);
  Play();
  EXPECT_EQ(v->MarkAt(), 2);
  Play({[&] { drivers.input.PushKey(kbShiftF7); }});
  EXPECT_EQ(v->MarkAt(), static_cast<std::int64_t>(content.rfind("needle")));
  // After a tab: the cells the tab makes come first.
  int row = 0;
  while (row < 21 && Row(row).find("needle again") == std::string::npos)
    ++row;
  ASSERT_LT(row, 21);
  EXPECT_EQ(Marked(v, row), "needle");
  EXPECT_EQ(drivers.display.Text(1 + 8, kTextTop + row, 6), "needle");
  // No more: a message says so, and the mark stays.
  Play({[&] { drivers.input.PushKey(kbShiftF7); },
        [&] {
          std::string screen;
          for (const std::string& line : drivers.Rows(0, 24))
            screen += line;
          EXPECT_NE(screen.find("No more matches"), std::string::npos);
          drivers.input.PushKey(kbEnter);  // closes the message
        }});
  EXPECT_EQ(v->MarkAt(), static_cast<std::int64_t>(content.rfind("needle")));
}

TEST_F(ViewerFindTest, F7AsksForTheTextAndFindsItFromTheTopOfThePage) {
  std::string content = Lines(1, 300);
  TFileViewer* v = Open(content, nullptr);
  ASSERT_NE(v, nullptr);
  Play({[&] {
    drivers.input.PushKey(kbPgDn);  // the top is now line 22
    drivers.input.PushKey(kbF7);
    drivers.input.PushText("line 2\\d$");
    drivers.input.PushKey(kbAltR);  // Regular expression
    drivers.input.PushKey(kbEnter);
  }});
  // Lines 2 and 20 to 29 lie above the top: the next from there is 22.
  EXPECT_EQ(v->MarkAt(), static_cast<std::int64_t>(content.find("line 22\n")));
  EXPECT_EQ(v->MarkLength(), 7);
}

TEST_F(ViewerFindTest, FindsAndMarksInTheHexView) {
  std::string content(100, '\0');
  content.replace(40, 4, "ABCD");
  TFileViewer* v = Open(content, TTextMatcher::Make({"bc", false, false}, nullptr));
  ASSERT_NE(v, nullptr);
  Play();
  ASSERT_EQ(v->Pager().GetKind(), TFilePager::Kind::Hex);
  EXPECT_EQ(v->MarkAt(), 41);
  // The two bytes' digits, 42 and 43, are marked, with the blank between.
  int row = -1;
  for (int r = 0; r < 8; ++r)
    if (!Marked(v, r).empty())
      row = r;
  ASSERT_GE(row, 0);
  EXPECT_EQ(Marked(v, row), "42 43");
}

// A find runs beside the screen's loop: while it reads a huge file the
// status line tells so and keys still work, Esc stops it at once, and the
// viewer stays open, its mark as it was; Shift+F7 finds again afterwards.
TEST_F(ViewerFindTest, AFindRunsAsAJobThatEscStops) {
  // Some 64 GB of nothing after the first lines: a find of a missing text
  // would read for a long while.
  tree.File("f", Lines(1, 1000));
  int fd = open(tree.Path("f").c_str(), O_WRONLY);
  ASSERT_EQ(ftruncate(fd, std::int64_t{64} << 30), 0);
  close(fd);
  ViewFile(tree.Path("f"), "f", nullptr, nullptr);
  auto* window = dynamic_cast<TViewerWindow*>(TProgram::DeskTop->Front());
  ASSERT_NE(window, nullptr);
  viewer_ = window->Viewer;
  std::string hint, row;
  bool finding = false;
  int stage = 0;
  // What the status line said before is said again after, drawn as it was.
  const std::string before = "Saved 3 files in a~b.txt";
  TProgram::StatusLine->SetPlainHint(before);
  drivers.input.OnEmpty = [&] {
    switch (stage++) {
      case 0:
        drivers.input.PushKey(kbF7);
        drivers.input.PushText("z~zz");
        drivers.input.PushKey(kbEnter);
        break;
      case 1:
        // The dialog is gone and the find runs: the loop goes on.
        finding = viewer_->Finding();
        hint = TProgram::StatusLine ? TProgram::StatusLine->Hint() : "";
        row = drivers.display.Text(0, TProgram::StatusLine->Origin.y, drivers.display.Size().x);
        drivers.input.PushKey(kbDown);
        drivers.input.PushKey(kbEsc);
        break;
      default:
        if (!viewer_->Finding())
          drivers.input.PushCommand(cmQuit);
        break;
    }
  };
  app.Run();
  drivers.input.OnEmpty = nullptr;
  EXPECT_TRUE(finding);
  EXPECT_EQ(hint.substr(0, 16), "Finding \"z~zz\": ");
  // The text searched for is drawn as it is, its ~ too.
  EXPECT_NE(row.find("Finding \"z~zz\": "), std::string::npos) << row;
  // Esc stopped the find, not the viewer; nothing was marked, no message
  // came, and the key before it moved the page.
  EXPECT_EQ(TProgram::DeskTop->Front(), window);
  EXPECT_EQ(viewer_->MarkLength(), 0);
  EXPECT_EQ(viewer_->Pager().Top(), static_cast<std::int64_t>(Lines(1, 1).size()));
  EXPECT_EQ(TProgram::StatusLine->Hint(), before);
  TProgram::StatusLine->DrawView();
  row = drivers.display.Text(0, TProgram::StatusLine->Origin.y, drivers.display.Size().x);
  EXPECT_NE(row.find(before), std::string::npos) << row;
}

}  // namespace
