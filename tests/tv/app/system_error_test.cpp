// The Retry/Cancel box of critical device errors.
#include "tv/app/system_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_app.h"
#include "tv/app/application.h"

using namespace tv;

namespace {

class SystemErrorTest : public ::testing::Test {
 protected:
  // Answers with `keys` once the box is up, keeping the screen as it was.
  void AnswerWith(std::vector<uint16_t> keys) {
    // The hook runs when the input queue is empty, which is when the box waits for a key. It
    // copies keys because the parameter is gone once AnswerWith has returned.
    drivers.input.OnEmpty = [this, keys] {
      // The box: 60 columns centred on the 80-column desktop, 9 rows on
      // its 23 (screen rows 8 to 16); its text area at (12, 10), 56 wide.
      shown = drivers.Rows(8, 16, 10, 60);
      // These are rows 2 to 4 of shown, cut to the 56 columns inside the frame.
      text = drivers.Rows(10, 12, 12, 56);
      for (uint16_t key : keys)
        drivers.input.PushKey(key);
      // The hook answers one box only, so each call of SystemError needs a new AnswerWith.
      // Clearing stays last, as it may destroy this closure and the keys it holds.
      drivers.input.OnEmpty = nullptr;
    };
  }
  // Members are built in this order and destroyed in reverse, so the drivers are there before the
  // application starts and outlast it.
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  std::vector<std::string> shown;
  std::vector<std::string> text;
};

TEST_F(SystemErrorTest, BoxNamesTheDeviceAndTheReason) {
  AnswerWith({kbEsc});
  SystemError("LPT1", "/dev/full: No space left on device");
  // If the box never came up, shown is empty, and the test must stop before it indexes rows 0 and
  // 6.
  ASSERT_EQ(shown.size(), 9u);
  EXPECT_NE(shown[0].find(" Device error "), std::string::npos) << shown[0];
  // Each line is centred in 56 cells: 22 + 12 + 22 for the first, 11 + 34 + 11 for the second.
  EXPECT_EQ(text,
            (std::vector<std::string>{
                std::string(22, ' ') + "LPT1 failed:" + std::string(22, ' '),
                std::string(11, ' ') + "/dev/full: No space left on device" + std::string(11, ' '),
                std::string(56, ' '),
            }));
  EXPECT_NE(shown[6].find("Retry"), std::string::npos) << shown[6];
  EXPECT_NE(shown[6].find("Cancel"), std::string::npos) << shown[6];
}

TEST_F(SystemErrorTest, EachKeyAnswersRetryOrCancel) {
  const struct {
    const char* name;
    std::vector<uint16_t> keys;
    bool retry;
  } cases[] = {
      {"Enter on the focused Retry", {kbEnter}, true},
      {"Alt+R", {kbAltR}, true},
      {"R alone", {KeyCodeForChar('r')}, true},
      {"Tab to Cancel, then Enter", {kbTab, kbEnter}, false},
      {"Alt+C", {kbAltC}, false},
      {"Esc", {kbEsc}, false},
  };
  for (const auto& c : cases) {
    AnswerWith(c.keys);
    EXPECT_EQ(SystemError("LPT1", "not ready"), c.retry) << c.name;
    EXPECT_FALSE(shown.empty()) << c.name;
    // Without this, a later case whose box never appeared would pass on the rows of the case
    // before.
    shown.clear();
  }
}

TEST_F(SystemErrorTest, NothingIsAskedWhileTheServiceIsOff) {
  DoneSysError();
  // A box shown by mistake is reported and then closed with Enter, so that the test fails instead
  // of waiting for a key.
  drivers.input.OnEmpty = [this] {
    ADD_FAILURE() << "the box was shown";
    drivers.input.PushKey(kbEnter);
  };
  EXPECT_FALSE(SystemError("LPT1", "not ready"));
  InitSysError();
}

}  // namespace
