// The key decoder under libFuzzer: the input steers the storm of the storm
// test (its pieces, bursts, slices and clock), and is also fed as it is.
// A broken promise aborts with what broke.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/key_storm.h"
#include "support/storm_choices.h"
#include "tv/driver/key_decoder.h"

namespace {

void Require(const std::string& why) {
  if (why.empty())
    return;
  std::fprintf(stderr, "key decoder: %s\n", why.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string raw(reinterpret_cast<const char*>(data), size);
  Require(CheckDecodeInput(raw));
  {
    tv::TKeyDecoder decoder;
    decoder.Feed(raw);
    decoder.Expire();
    Require(DrainDecoder(decoder, tv::kEscTimeoutMs, raw.size()));
    if (decoder.HasPending())
      Require("the input fed whole is still pending after it stopped");
  }
  FuzzChoices choices(data, size);
  KeyStorm storm(choices);
  tv::TKeyDecoder decoder;
  std::int64_t now = 0;
  while (!choices.Done()) {
    bool stops = storm.Below(2) != 0;
    std::string burst = storm.Burst();
    Require(FeedBurst(storm, decoder, now, burst, stops));
  }
  return 0;
}
