// The mask's split and the wildcard match under libFuzzer: the input
// steers the storm of the storm test, and is also taken as it is, a mask
// and, after its first zero byte, a name. A broken promise aborts with
// what broke.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/mask_storm.h"
#include "support/storm_choices.h"

namespace {

void Require(const std::string& why) {
  if (why.empty())
    return;
  std::fprintf(stderr, "mask: %s\n", why.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string raw(reinterpret_cast<const char*>(data), size);
  size_t zero = raw.find('\0');
  std::string mask = raw.substr(0, zero);
  std::string name = zero == std::string::npos ? raw : raw.substr(zero + 1);
  Require(CheckMaskSplit(mask));
  Require(CheckWildcard(mask, name));

  FuzzChoices choices(data, size);
  MaskStorm storm(choices);
  while (!choices.Done()) {
    Require(CheckMaskSplit(storm.Mask()));
    std::string pattern = storm.Text(30);
    Require(CheckWildcard(pattern, storm.Text(30)));
  }
  return 0;
}
