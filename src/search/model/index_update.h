#pragma once

// What a search from an index read afresh goes into the index on a thread
// of its own, so that neither the screen's thread nor the list waits for
// the index to be written and flushed (a whole file, as large as the
// index). One update at a time: a search that ends while one is written
// leaves its own out, and the next search reads afresh what changed, as
// this one did. A search never waits for an update: the index it reads is
// the last one written, which is as exact, only slower to search.

#include <memory>
#include <string>

class TIndexWalk;

// Writes the index at `file` anew with what `walk` (finished) read
// afresh, beside the caller; nothing when it read nothing afresh, or
// while another update is being written.
void UpdateIndexInBackground(std::unique_ptr<TIndexWalk> walk, std::string file);
// Returns once the update being written, if any, is (or has failed: the
// index is then as it was). A command that ends after one search calls
// it; the program's end otherwise stops the update (a new file not yet
// renamed into place is removed, and the old index stays).
void WaitForIndexUpdate();
