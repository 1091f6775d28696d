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
  // Writes the entries of lines [begin, end) one after another into
  // `blocks`, `blockSize` into each but the last; called on the walk's
  // threads, several at once. What it reads stays while it is held.
  std::function<void(size_t begin, size_t end, size_t blockSize, tv::TObject** const* blocks)> Put;
};
