// The stream registry keeps type numbers unique: the same record twice is
// fine, another record under a taken number is refused and named.
#include "tv/core/stream_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

tv::TObject* LoadNothing() {
  return nullptr;
}

// Numbers no view of the program registers.
const tv::TStreamRec kFirst{60001, "TFirst", nullptr, nullptr};
const tv::TStreamRec kOther{60001, "TOther", nullptr, nullptr};
const tv::TStreamRec kFirstLoading{60001, "TFirst", &LoadNothing, nullptr};
const tv::TStreamRec kNext{60002, "TOther", nullptr, nullptr};

TEST(RegisterType, TheSameRecordTwiceIsFineAnotherUnderATakenNumberIsRefused) {
  const struct {
    const tv::TStreamRec* rec;
    bool accepted;
    const char* error;  // what the refusal says, "" when accepted
  } steps[] = {
      {&kFirst, true, ""},
      {&kFirst, true, ""},
      {&kOther, false, "stream type 60001 registered twice (TFirst, then TOther)"},
      {&kFirstLoading, false, "stream type 60001 registered twice (TFirst, then TFirst)"},
      // The first record stays.
      {&kFirst, true, ""},
      {&kNext, true, ""},
  };
  int step = 0;
  for (const auto& s : steps) {
    std::string error;
    EXPECT_EQ(tv::RegisterType(*s.rec, &error), s.accepted) << "step " << step;
    EXPECT_EQ(error, s.error) << "step " << step;
    ++step;
  }
}

TEST(RegisterType, ARefusalNeedsNoPlaceForItsMessage) {
  const tv::TStreamRec mine{60003, "TMine", nullptr, nullptr};
  const tv::TStreamRec theirs{60003, "TTheirs", nullptr, nullptr};
  EXPECT_TRUE(tv::RegisterType(mine));
  EXPECT_FALSE(tv::RegisterType(theirs));
}

}  // namespace
