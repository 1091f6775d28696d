#pragma once

// The search's walk of a directory with the search's query, as TFileSearch
// runs it, without the mask's split or the change of directory: for tests
// of the walk and the query together.
#include <fcntl.h>

#include <memory>
#include <string>

#include "dos/current_dir.h"
#include "dos/drives.h"
#include "search/file_collection.h"
#include "search/ordered_runs.h"
#include "search/parallel_walk.h"
#include "search/query_piece.h"
#include "search/search_problems.h"
#include "search/search_query.h"

// Walks the DOS layer's current directory for `pattern` into a new list.
inline std::unique_ptr<TFileCollection> QueryWalkHere(const std::string& pattern,
                                                      TSearchProblems& problems,
                                                      TParallelWalk::Options options = {}) {
  auto list = std::make_unique<TFileCollection>(500, 100);
  std::string text = dos::GetDir();
  if (text.back() != '\\')
    text += '\\';
  TSearchQuery query(text, dos::FindDrive(0)->Dirs.empty());
  query.Add(std::make_unique<TWildcardPiece>(pattern));
  TParallelWalk walk(query, options);
  walk.Start(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), text);
  walk.Finish(problems);
  // The ordered list's end, as a search without a screen runs it.
  query.GiveArenas(*list);
  if (TOrderedRuns* order = query.Order()) {
    order->SortRests();
    order->Take();
    order->MergeInto(*list);
  }
  return list;
}
