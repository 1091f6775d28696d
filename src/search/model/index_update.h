#pragma once

// What a search from an index read afresh goes into the index on a thread
// of its own, so that neither the screen's thread nor the list waits for
// the index to be written and flushed. One update at a time; the next
// search, and the program's end, wait for the last.

#include <memory>
#include <string>

class TIndexWalk;

// Writes the index at `file` anew with what `walk` (finished) read
// afresh, beside the caller; nothing when it read nothing afresh.
void UpdateIndexInBackground(std::unique_ptr<TIndexWalk> walk, std::string file);
// Returns once the last update handed over is written (or has failed:
// the index is then as it was, only slower to search).
void WaitForIndexUpdate();
