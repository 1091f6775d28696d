#pragma once

#include "search/walk/thread_pool.h"

// The program's one pool of threads for the search and what follows it:
// each walk reads on it, the list writer's helpers put lines in text on
// it, and large lists are freed on it. Made on first use; it ends with the
// program, once its jobs have returned. A child forked after it was made
// makes one of its own.
TThreadPool& SearchThreads();
