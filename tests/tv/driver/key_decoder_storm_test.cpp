// A fixed-seed storm of what a terminal (or someone writing to it) may send:
// random bytes, sequences cut anywhere, mouse reports in pieces, sequences
// far longer than any real one. The decoder must take it all without a
// crash or a hang, hold nothing back once the input stops, and still know
// Alt+X afterwards.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tv/driver/key_decoder.h"

namespace tv {
namespace {

class Storm {
 public:
  explicit Storm(uint32_t seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string Digits(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
      s += static_cast<char>('0' + Below(10));
    return s;
  }

  // One piece of input, often cut short.
  std::string Piece() {
    std::string s;
    switch (Below(9)) {
      case 0:  // random bytes
        for (int i = Below(16); i >= 0; --i)
          s += static_cast<char>(Below(256));
        break;
      case 1:  // a CSI key with parameters
        s = "\x1B[" + Digits(Below(4)) + (Below(2) ? ";" + Digits(Below(3)) : "") +
            static_cast<char>("~ABCDHFPQRSu"[Below(12)]);
        break;
      case 2:  // an SGR mouse report, any numbers
        s = "\x1B[<" + Digits(1 + Below(5)) + ";" + Digits(1 + Below(6)) + ";" +
            Digits(1 + Below(6)) + (Below(2) ? "M" : "m");
        break;
      case 3:  // an X10 mouse report: three raw bytes
        s = "\x1B[M";
        for (int i = 0; i < 3; ++i)
          s += static_cast<char>(Below(256));
        break;
      case 4:  // SS3 and Alt forms
        s = Below(2) ? std::string("\x1BO") + static_cast<char>(Below(128))
                     : std::string("\x1B") + static_cast<char>(Below(256));
        break;
      case 5:  // a sequence far longer than any terminal sends
        s = "\x1B[" + (Below(2) ? std::string("<") : std::string()) +
            std::string(static_cast<size_t>(1000 + Below(20000)), Below(2) ? '9' : ';');
        break;
      case 6:  // UTF-8, whole or cut
        s = "\xE2\x95\x90\xF0\x9F\x98\x80\xC3";
        break;
      case 7:  // lone escapes
        s = std::string(static_cast<size_t>(1 + Below(4)), '\x1B');
        break;
      default:  // plain keys
        s = static_cast<char>(' ' + Below(95));
        break;
    }
    if (Below(3) == 0 && s.size() > 1)
      s.resize(static_cast<size_t>(1 + Below(static_cast<int>(s.size()) - 1)));
    return s;
  }

 private:
  std::mt19937 random_;
};

// Takes every event that is complete; the count is bounded by the bytes
// fed, so a decoder that made events from nothing would fail here.
size_t Drain(TKeyDecoder& decoder, int64_t nowMs, size_t bound) {
  size_t events = 0;
  TEvent event;
  while (decoder.Next(event, nowMs)) {
    ++events;
    if (event.what & evMouse) {
      EXPECT_GE(event.mouse.where.x, 0);
      EXPECT_GE(event.mouse.where.y, 0);
    }
    if (events > bound) {
      ADD_FAILURE() << "more events than bytes";
      break;
    }
  }
  return events;
}

TEST(KeyDecoderStorm, TakesAnythingAndStillKnowsAltX) {
  Storm storm(20261222);
  TKeyDecoder decoder;
  int64_t now = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    for (int i = storm.Below(6); i >= 0; --i)
      bytes += storm.Piece();
    // Fed in slices, as reads would deliver them.
    size_t at = 0;
    while (at < bytes.size()) {
      size_t n = std::min(bytes.size() - at, static_cast<size_t>(1 + storm.Below(64)));
      decoder.Feed(std::string_view(bytes).substr(at, n));
      at += n;
      now += storm.Below(30);
      Drain(decoder, now, bytes.size());
    }
    if (storm.Below(2)) {
      // The input stops: nothing may stay pending.
      decoder.Expire();
      now += kEscTimeoutMs;
      Drain(decoder, now, bytes.size());
      ASSERT_FALSE(decoder.HasPending()) << "round " << round;
    }
  }
  decoder.Expire();
  Drain(decoder, now, 1 << 20);
  ASSERT_FALSE(decoder.HasPending());

  decoder.Feed("\x1Bx");
  TEvent event;
  ASSERT_TRUE(decoder.Next(event, now));
  EXPECT_EQ(event.what, evKeyDown);
  EXPECT_EQ(event.keyDown.keyCode, kbAltX);
}

TEST(KeyDecoderStorm, EveryPrefixDecodesToAClearResult) {
  // DecodeInput on its own: a result never claims more bytes than it has,
  // always makes progress, and when no more bytes come never waits.
  Storm storm(7);
  for (int round = 0; round < 5000; ++round) {
    std::string bytes = storm.Piece() + storm.Piece();
    for (bool final : {false, true}) {
      TDecoded d = DecodeInput(bytes, final);
      if (d.kind == TDecoded::kIncomplete) {
        EXPECT_FALSE(final) << round;
        continue;
      }
      EXPECT_GT(d.length, 0u) << round;
      EXPECT_LE(d.length, bytes.size()) << round;
    }
  }
}

}  // namespace
}  // namespace tv
