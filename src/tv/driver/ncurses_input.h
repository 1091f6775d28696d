#pragma once

#include <cstdint>

#include "tv/core/input.h"
#include "tv/driver/key_decoder.h"

namespace tv {

// Keys and mouse of a real terminal: reads standard input itself and
// decodes it (ncurses only draws). OpenTerminal must have succeeded first.
class TNcursesInput : public TInputSource {
 public:
  // Blocks in poll() for at most `timeoutMs` (forever when negative).
  bool GetEvent(TEvent& event, int timeoutMs) override;
  void Suspend() override;
  void Resume() override;
  bool Gone() const override { return inputGone_; }

 private:
  // Reads what standard input has; false when it is gone.
  bool ReadInput(int64_t nowMs);

  TKeyDecoder decoder_;
  int64_t pendingSinceMs_ = 0;  // when the bytes still pending arrived
  bool inputGone_ = false;
};

}  // namespace tv
