// Find with options on the headless screen: what its fields show and what
// they give back; the directories left out, one file system and the depth,
// which it also refuses where they cannot be searched for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "finder/options_dialog.h"
#include "search/model/finder_model.h"
#include "search/order/file_entry.h"
#include "search/query/search_options.h"
#include "support/headless_app.h"
#include "support/scoped_env.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/app/program.h"
#include "tv/views/check_boxes.h"
#include "tv/views/desktop.h"
#include "tv/views/input_line.h"

using namespace tv;

namespace {

class OptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { tzset(); }
  void TearDown() override {
    tz_.Restore();
    tzset();
  }

  // Opens the dialog on `options`, runs `act` on it, and once the keys it
  // pushed are used up runs `look`; then Esc closes it.
  void Run(const TSearchOptions& options,
           const std::function<void(TOptionsDialog&)>& act,
           const std::function<void(TOptionsDialog&)>& look) {
    auto dialog = std::make_unique<TOptionsDialog>("*.txt", options);
    act(*dialog);
    drivers.input.OnEmpty = [&] {
      drivers.input.OnEmpty = nullptr;
      look(*dialog);
      drivers.input.PushKey(kbEsc);
    };
    TProgram::DeskTop->ExecView(dialog.get());
  }
  // The screen row of the dialog's row `y`, as wide as the dialog.
  std::string Row(const TOptionsDialog& d, int y) const {
    TPoint at = d.MakeGlobal({0, y});
    return drivers.display.Text(at.x, at.y, d.Size.x);
  }

  testing_support::ScopedEnv tz_{"TZ", "UTC"};
  testing_support::HeadlessDrivers drivers;
  TApplication app;
};

// "Changed within" takes as many digits as the largest count of days and
// shows them all: typed, and given back when the dialog opens again.
TEST_F(OptionsDialogTest, ChangedWithinKeepsEveryDigitOfTheLargestCount) {
  const struct {
    const char* typed;
    int shown;  // the options the dialog opens on
    int read;
    const char* row;
  } cases[] = {
      {"100000", 0, 100000, "Changed within  100000  days"},
      {"", 100000, 100000, "Changed within  100000  days"},
      {"7", 0, 7, "Changed within  7       days"},
  };
  for (const auto& c : cases) {
    TSearchOptions start;
    start.WithinDays = c.shown;
    std::string row;
    std::string why;
    TSearchOptions read;
    bool ok = false;
    Run(
        start,
        [&](TOptionsDialog& d) {
          d.Days->Focus();
          drivers.input.PushText(c.typed);
        },
        [&](TOptionsDialog& d) {
          d.Hidden->Focus();  // the line drawn as it rests, not while typed in
          row = Row(d, 8);
          std::string masks;
          ok = d.Read(masks, read, why);
        });
    EXPECT_TRUE(ok) << c.typed << ": " << why;
    EXPECT_EQ(read.WithinDays, c.read) << c.typed;
    EXPECT_NE(row.find(c.row), std::string::npos) << "[" << row << "]";
  }
}

// A field of blanks alone, as a space typed by mistake, asks for nothing,
// as an empty one does, where a size, a count or a date is asked.
TEST_F(OptionsDialogTest, AFieldOfBlanksAloneAsksForNothing) {
  const struct {
    const char* what;
    TInputLine* TOptionsDialog::*field;
  } cases[] = {
      {"size at least", &TOptionsDialog::MinSize}, {"size at most", &TOptionsDialog::MaxSize},
      {"changed within", &TOptionsDialog::Days},   {"from the day", &TOptionsDialog::FromDay},
      {"until the day", &TOptionsDialog::ToDay},   {"depth", &TOptionsDialog::Depth},
  };
  for (const auto& c : cases) {
    std::string why;
    TSearchOptions read;
    bool ok = false;
    Run(
        {},
        [&](TOptionsDialog& d) {
          (d.*c.field)->Focus();
          drivers.input.PushText("  ");
        },
        [&](TOptionsDialog& d) {
          std::string masks;
          ok = d.Read(masks, read, why);
        });
    EXPECT_TRUE(ok) << c.what << ": " << why;
    EXPECT_FALSE(read.Filters()) << c.what;
  }
}

// The first day of 1970 is a day like any other, at either end.
TEST_F(OptionsDialogTest, TheFirstDayOf1970IsADate) {
  const struct {
    const char* what;
    std::function<void(TOptionsDialog&)> field;
    bool from;
  } cases[] = {
      {"until", [](TOptionsDialog& d) { d.ToDay->Focus(); }, false},
      {"from", [](TOptionsDialog& d) { d.FromDay->Focus(); }, true},
  };
  for (const auto& c : cases) {
    TSearchOptions read;
    std::string why;
    bool ok = false;
    Run(
        TSearchOptions(),
        [&](TOptionsDialog& d) {
          c.field(d);
          drivers.input.PushText("01/01/1970");
        },
        [&](TOptionsDialog& d) {
          std::string masks;
          ok = d.Read(masks, read, why);
        });
    ASSERT_TRUE(ok) << c.what << ": " << why;
    const std::optional<std::time_t>& day = c.from ? read.FromDay : read.ToDay;
    ASSERT_TRUE(day.has_value()) << c.what;
    EXPECT_EQ(*day, 0) << c.what;
    EXPECT_TRUE(read.DateLimited()) << c.what;
    EXPECT_EQ(read.Summary(), c.from ? "01/01/1970-" : "-01/01/1970") << c.what;
    // Opened again on what it gave, the dialog shows the day.
    std::string row;
    Run(
        read, [](TOptionsDialog&) {}, [&](TOptionsDialog& d) { row = Row(d, 9); });
    EXPECT_NE(row.find("01/01/1970"), std::string::npos) << c.what << " [" << row << "]";
  }
}

// The dialog, 62 by 16, centred on the 80 by 23 desktop: screen columns 9
// to 70, rows 4 to 19. Its rows for these fields: the left-out masks (6),
// one file system (14) and the depth (18).
constexpr int kLeft = 9;
constexpr int kWidth = 62;
constexpr int kLeaveOutRow = 6;
constexpr int kOneFileSystemRow = 14;
constexpr int kDepthRow = 18;

class OptionsDialogWalkTest : public ::testing::Test {
 protected:
  // Opens the dialog on `options`, plays `keys` into it, keeps its rows and
  // closes it; gives what it reads then.
  bool Run(const TSearchOptions& options, const std::function<void()>& keys) {
    dialog = std::make_unique<TOptionsDialog>("*.txt", options);
    keys();
    drivers.input.OnEmpty = [this] {
      rows = drivers.Rows(kLeaveOutRow, kDepthRow, kLeft, kWidth);
      drivers.input.OnEmpty = nullptr;
      drivers.input.PushKey(kbEsc);
    };
    TProgram::DeskTop->ExecView(dialog.get());
    read = {};
    return dialog->Read(masks, read, why);
  }
  std::string Row(int screenRow) const {
    return rows[static_cast<size_t>(screenRow - kLeaveOutRow)];
  }

  testing_support::HeadlessDrivers drivers;
  TApplication app;
  std::unique_ptr<TOptionsDialog> dialog;
  std::vector<std::string> rows;
  std::string masks, why;
  TSearchOptions read;
};

TEST_F(OptionsDialogWalkTest, TheNewFieldsShowWhatTheOptionsHold) {
  TSearchOptions o;
  ASSERT_TRUE(Run(o, [] {}));
  EXPECT_EQ(Row(kLeaveOutRow), "║  Leave out:                                                ║");
  EXPECT_EQ(Row(kOneFileSystemRow),
            "║                                    [ ] One file system     ║");
  EXPECT_EQ(Row(kDepthRow), "║  Depth at most:          levels    ▀▀▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀▀ ║");
  EXPECT_EQ(read.LeaveOut, "");
  EXPECT_EQ(read.MaxDepth, -1);
  EXPECT_FALSE(read.OneFileSystem);

  o.LeaveOut = "build;.git";
  o.MaxDepth = 0;
  o.OneFileSystem = true;
  ASSERT_TRUE(Run(o, [] {}));
  EXPECT_EQ(Row(kLeaveOutRow), "║  Leave out:    build;.git                                  ║");
  EXPECT_EQ(Row(kOneFileSystemRow),
            "║                                    [X] One file system     ║");
  EXPECT_EQ(Row(kDepthRow), "║  Depth at most:  0       levels    ▀▀▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀▀ ║");
  // Read back as they were given.
  EXPECT_EQ(read.LeaveOut, "build;.git");
  EXPECT_EQ(read.MaxDepth, 0);
  EXPECT_TRUE(read.OneFileSystem);
}

TEST_F(OptionsDialogWalkTest, EachFieldIsReachedByItsHotKeyAndTakesWhatIsTyped) {
  ASSERT_TRUE(Run({}, [this] {
    drivers.input.PushKey(kbAltE);
    drivers.input.PushText("node_modules ; dist;");
    drivers.input.PushKey(kbAltP);
    drivers.input.PushText("3");
    drivers.input.PushKey(kbAltF);
  })) << why;
  EXPECT_EQ(read.LeaveOut, "node_modules;dist");
  EXPECT_EQ(read.MaxDepth, 3);
  EXPECT_TRUE(read.OneFileSystem);
  EXPECT_EQ(read.Summary(), "without node_modules;dist, depth 3, one file system");
  // The other fields keep their own.
  EXPECT_EQ(masks, "*.txt");
  EXPECT_FALSE(read.Hidden);
}

// The text is checked by making its matcher once: Search's check and the
// options read after it share that one, and the finder's search takes it
// without keeping it after; another text gets its own.
TEST_F(OptionsDialogWalkTest, TheTextsMatcherIsMadeOnceAndTheSearchTakesIt) {
  TempTree tree;
  tree.File("a.txt", "ab\n");
  tree.File("b.txt", "a" + std::string(30, 'b') + "\n");
  tree.MountAsC();
  TSearchOptions o;
  o.Containing = {"\\pL{20}", false, true};
  ASSERT_TRUE(Run(o, [] {})) << why;
  ASSERT_NE(read.Matcher, nullptr);
  EXPECT_TRUE(read.Matcher->Query() == o.Containing);
  TSearchOptions again;
  ASSERT_TRUE(dialog->Read(masks, again, why)) << why;
  EXPECT_EQ(again.Matcher, read.Matcher);
  dialog->Text->Data = "\\pL{40}";
  ASSERT_TRUE(dialog->Read(masks, again, why)) << why;
  ASSERT_NE(again.Matcher, nullptr);
  EXPECT_NE(again.Matcher, read.Matcher);
  EXPECT_EQ(again.Matcher->Query().Text, "\\pL{40}");

  TFinderModel model;
  model.SetSearchOptions(read);
  model.Search("C:\\*.txt");
  model.Wait();
  ASSERT_EQ(model.Count(), 1);
  EXPECT_EQ(model.At(0).Name(), "b.txt");
  EXPECT_EQ(model.SearchOptions().Matcher, nullptr);
  EXPECT_TRUE(model.SearchOptions().Containing == o.Containing);
}

TEST_F(OptionsDialogWalkTest, WhatCannotBeSearchedForIsRefusedInItsField) {
  const struct {
    const char* leaveOut;
    const char* depth;
    bool ok;
    const char* why;  // "" when fine
    bool depthFocused;
  } cases[] = {
      {"src/build", "", false,
       "Leave out: 'src/build' is a path: give directory names, as in build;.git.", false},
      {"C:\\tmp", "", false,
       "Leave out: 'C:\\tmp' is a path: give directory names, as in build;.git.", false},
      {" ; ", "", true, "", false},  // nothing to leave out
      {"", "x", false,
       "Depth at most takes a number of levels, as in 2 (0: the start directory alone).", true},
      {"", "-1", false,
       "Depth at most takes a number of levels, as in 2 (0: the start directory alone).", true},
      {"", "100001", false,
       "Depth at most takes a number of levels, as in 2 (0: the start directory alone).", true},
      {"", " 7 ", true, "", false},
  };
  for (const auto& c : cases) {
    why.clear();
    bool ok = Run({}, [&] {
      drivers.input.PushKey(kbAltE);
      drivers.input.PushText(c.leaveOut);
      drivers.input.PushKey(kbAltP);
      drivers.input.PushText(c.depth);
      drivers.input.PushKey(kbAltM);  // the focus elsewhere
    });
    EXPECT_EQ(ok, c.ok) << c.leaveOut << "|" << c.depth;
    EXPECT_EQ(why, c.why) << c.leaveOut << "|" << c.depth;
    if (!ok) {
      TView* field = c.depthFocused ? static_cast<TView*>(dialog->Depth) : dialog->LeaveOut;
      EXPECT_EQ(dialog->Current, field) << c.leaveOut << "|" << c.depth;
    }
  }
}

}  // namespace
