#pragma once

// The finder's search, with no view: the mask is split, its directory
// entered (the DOS layer's current drive and directory, when the mask is
// relative), the tree below walked into a new sorted list, and the start
// directory entered again. Parts:
//   search_mask      the mask's directory part and pattern
//   tree_walk        the walk that fills the list
//   file_collection  the list, sorted as it fills (file_entry, date_text)
//   search_problems  what went wrong on the way, and its text
// The list box shows what RunFileSearch returns.

#include <functional>
#include <memory>
#include <string>

#include "search/file_collection.h"
#include "search/search_problems.h"

// What one search gives.
struct TSearchResult {
  // The list, sorted; null only when there was no memory even to begin,
  // and then nothing else was done.
  std::unique_ptr<TFileCollection> Files;
  int Count = 0;
  TSearchProblems Problems;
  // The full path of the current directory when the search began; the
  // search returns to it.
  std::string StartDir;
};

// Runs a whole search for `mask` (cut to 79 cells). `atStart` is called
// once the search stands in the directory it walks, before the walk; the
// heap running out there counts as it does in the walk.
TSearchResult RunFileSearch(const std::string& mask, const std::function<void()>& atStart = {});

// Changes back to `dir`; when it is gone, to its nearest ancestor that can
// be entered. Notes in `problems` when it could not go back to `dir` itself.
void ReturnToDir(const std::string& dir, TSearchProblems& problems);
