#pragma once

#include <cstddef>
#include <functional>

namespace tv {
class TObject;
}

// Lines in the list's order, each an entry the running search made, that a
// stop keeps as the whole list: what the screen shows of the search, sorted
// already, so that the stopped list waits for no sort.
struct TKeptLines {
  size_t Count = 0;
  // Writes the entries of lines [begin, end) to `out`; called on the
  // walk's threads, several at once. What it reads stays while it is held.
  std::function<void(size_t begin, size_t end, tv::TObject** out)> Put;
};
