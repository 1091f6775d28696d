// A fixed-seed storm of what a terminal (or someone writing to it) may send:
// random bytes, sequences cut anywhere, mouse reports in pieces, sequences
// far longer than any real one. The decoder must take it all without a
// crash or a hang, hold nothing back once the input stops, and still know
// Alt+X afterwards. The decoder's fuzz target steers the same storm.
#include <gtest/gtest.h>

#include <string>

#include "support/key_storm.h"
#include "support/storm_choices.h"
#include "tv/driver/key_decoder.h"

namespace tv {
namespace {

TEST(KeyDecoderStorm, TakesAnythingAndStillKnowsAltX) {
  RandomChoices choices(20261222);
  KeyStorm storm(choices);
  TKeyDecoder decoder;
  int64_t now = 0;
  for (int round = 0; round < 3000; ++round) {
    bool stops = storm.Below(2) != 0;
    ASSERT_EQ(FeedBurst(storm, decoder, now, storm.Burst(), stops), "") << "round " << round;
  }
  decoder.Expire();
  ASSERT_EQ(DrainDecoder(decoder, now, 1 << 20), "");
  ASSERT_FALSE(decoder.HasPending());

  decoder.Feed("\x1Bx");
  TEvent event;
  ASSERT_TRUE(decoder.Next(event, now));
  EXPECT_EQ(event.what, evKeyDown);
  EXPECT_EQ(event.keyDown.keyCode, kbAltX);
}

TEST(KeyDecoderStorm, EveryPrefixDecodesToAClearResult) {
  RandomChoices choices(7);
  KeyStorm storm(choices);
  for (int round = 0; round < 5000; ++round)
    ASSERT_EQ(CheckDecodeInput(storm.Piece() + storm.Piece()), "") << "round " << round;
}

}  // namespace
}  // namespace tv
