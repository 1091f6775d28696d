#pragma once

// A storm of what a terminal (or someone writing to it) may send: random
// bytes, sequences cut anywhere, mouse reports in pieces, sequences far
// longer than any real one; and what the key decoder must make of it. The
// storm test and the decoder's fuzz target share both.
#include <algorithm>
#include <string>
#include <string_view>

#include "tv/driver/key_decoder.h"

template <class Choices>
class KeyStorm {
 public:
  explicit KeyStorm(Choices& choices) : choices_(choices) {}

  int Below(int n) { return choices_.Below(n); }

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

  // A few pieces, as one burst of input.
  std::string Burst() {
    std::string bytes;
    for (int i = Below(6); i >= 0; --i)
      bytes += Piece();
    return bytes;
  }

 private:
  Choices& choices_;
};

// Takes every event that is complete. "" when all is well, else what went
// wrong: the count is bounded by the bytes fed (a decoder that made events
// from nothing fails here) and a mouse report is never off the screen's
// top or left.
inline std::string DrainDecoder(tv::TKeyDecoder& decoder, int64_t nowMs, size_t bound) {
  size_t events = 0;
  tv::TEvent event;
  while (decoder.Next(event, nowMs)) {
    if (++events > bound)
      return "more events than bytes";
    if ((event.what & tv::evMouse) && (event.mouse.where.x < 0 || event.mouse.where.y < 0))
      return "a mouse event at " + std::to_string(event.mouse.where.x) + "," +
             std::to_string(event.mouse.where.y);
  }
  return {};
}

// One burst fed in slices of the sizes the storm picks, as reads would
// deliver them, the clock moving on; when `stops`, the input stops after
// it and nothing may stay pending. "" when all is well.
template <class Choices>
std::string FeedBurst(KeyStorm<Choices>& storm,
                      tv::TKeyDecoder& decoder,
                      int64_t& now,
                      const std::string& bytes,
                      bool stops) {
  size_t at = 0;
  while (at < bytes.size()) {
    size_t n = std::min(bytes.size() - at, static_cast<size_t>(1 + storm.Below(64)));
    decoder.Feed(std::string_view(bytes).substr(at, n));
    at += n;
    now += storm.Below(30);
    if (std::string why = DrainDecoder(decoder, now, bytes.size()); !why.empty())
      return why;
  }
  if (stops) {
    decoder.Expire();
    now += tv::kEscTimeoutMs;
    if (std::string why = DrainDecoder(decoder, now, bytes.size()); !why.empty())
      return why;
    if (decoder.HasPending())
      return "bytes still pending after the input stopped";
  }
  return {};
}

// DecodeInput on its own: a result never claims more bytes than it has,
// always makes progress, and when no more bytes come never waits (for
// bytes there are: with none there is nothing to decode).
inline std::string CheckDecodeInput(const std::string& bytes) {
  if (bytes.empty())
    return {};
  for (bool final : {false, true}) {
    tv::TDecoded d = tv::DecodeInput(bytes, final);
    if (d.kind == tv::TDecoded::kIncomplete) {
      if (final)
        return "incomplete with no more bytes to come";
      continue;
    }
    if (d.length == 0)
      return "a result of no bytes";
    if (d.length > bytes.size())
      return "a result of more bytes than given";
  }
  return {};
}
