#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tv/core/event.h"

namespace tv {

// The key code of a typed character that has no PC key (anything outside
// ASCII): no scan code and no character byte of its own, only the Unicode
// character in KeyDownEvent::text.
constexpr uint16_t kbUnicodeChar = 0xFF00;

// Two presses of the same button on the same cell within this time make a
// double click.
constexpr int64_t kDoubleClickMs = 400;

// How long a lone ESC waits for the rest of a sequence before it counts as
// the Esc key.
constexpr int kEscTimeoutMs = 50;

// What the first bytes of the terminal's input are.
struct TDecoded {
  enum Kind {
    kIncomplete,  // the start of a sequence; wait for more bytes
    kEvent,       // `length` bytes make `event`
    kIgnored,     // `length` bytes make nothing we know; drop them
  };
  Kind kind = kIncomplete;
  size_t length = 0;
  TEvent event;
};

// Decodes the first event of `bytes` (keys in xterm, vt220 and Linux console
// forms, SGR and X10 mouse reports). With `final` set no more bytes are
// coming for now, so a lone ESC is the Esc key and a cut sequence is dropped.
// Mouse events come without held-button tracking or double clicks; those
// need the history that TKeyDecoder keeps.
TDecoded DecodeInput(std::string_view bytes, bool final);

// Turns the byte stream of a terminal into events. Pure: the caller reads
// the bytes and tells the time, so every case can be tested.
class TKeyDecoder {
 public:
  // Adds bytes as they were read.
  void Feed(std::string_view bytes) { pending_.append(bytes); }

  // Takes the next complete event. `nowMs` is a monotonic clock in
  // milliseconds, used to find double clicks. False when nothing complete
  // is pending.
  bool Next(TEvent& event, int64_t nowMs);

  // True when bytes wait for the rest of their sequence (a lone ESC).
  bool HasPending() const { return !pending_.empty(); }

  // No more bytes came in time: what is pending is taken as it stands by
  // the next call of Next (a lone ESC becomes the Esc key).
  void Expire() { expired_ = true; }

  // Forgets pending bytes and the mouse history (after the terminal was
  // handed to another program).
  void Reset();

 private:
  void TrackMouse(TEvent& event, int64_t nowMs);

  std::string pending_;
  bool expired_ = false;
  uint8_t heldButtons_ = 0;
  uint8_t lastDownButton_ = 0;
  TPoint lastDownWhere_{-1, -1};
  int64_t lastDownMs_ = 0;
  bool lastDownWasDouble_ = false;
};

}  // namespace tv
