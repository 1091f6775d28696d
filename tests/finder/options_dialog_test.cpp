// Find with options on the headless screen: what its fields show and what
// they give back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "finder/options_dialog.h"
#include "search/query/search_options.h"
#include "support/headless_app.h"
#include "support/scoped_env.h"
#include "tv/app/application.h"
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

}  // namespace
