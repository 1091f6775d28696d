#pragma once

// The search's walk of a directory with the search's query, as TFileSearch
// runs it, without the mask's split or the change of directory: for tests
// of the walk and the query together.
#include <fcntl.h>

#include <memory>
#include <string>

#include "dos/current_dir.h"
#include "dos/drives.h"
#include "search/model/file_search.h"
#include "search/model/search_problems.h"
#include "search/order/file_collection.h"
#include "search/order/search_query.h"
#include "search/query/query_piece.h"
#include "search/walk/parallel_walk.h"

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
  options.Skip = SkippedDevicesNow();
  TParallelWalk walk(query, options);
  walk.Start(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  TParallelWalk::Result walked = walk.Finish();
  problems.DescriptorLimit = walked.DescriptorLimit;
  problems.OutOfMemory = problems.OutOfMemory || walked.OutOfMemory;
  NoteWalkFailures(query.Failures(), text, true, problems);
  if (!query.Finish(*list))
    problems.OutOfMemory = true;
  return list;
}
