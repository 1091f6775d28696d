#pragma once

#include <memory>

class TFileCollection;

// Large lists are given back on a thread of the search's pool
// (search_threads.h), so that neither a stop nor a new search waits on the
// screen's thread while millions of entries go (half a second for ten
// million). Lists go in the order they came.

// Frees `list`: a large one on that thread, a small one here at once.
void FreeInBackground(std::unique_ptr<TFileCollection> list);
// Returns once every list handed over has gone.
void WaitForBackgroundFree();
// Waits as WaitForBackgroundFree, but only while the heap is short (less
// than half of it free): a search about to begin then finds the room that
// the lists held.
void WaitForBackgroundFreeIfShort();
