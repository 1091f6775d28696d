#pragma once

// Where the indexes live: one file for each indexed directory, under
// $XDG_CACHE_HOME/quarvel/ (by default ~/.cache/quarvel/), named after a
// hash of the directory's host path (the file itself holds the path).

#include <memory>
#include <string>
#include <vector>

#include "search/index/index_store.h"

// The folder of the indexes; "" when there is no home to put it in.
std::string IndexFolder();
// The file of the index of `root` (an absolute, resolved host path).
std::string IndexFileFor(const std::string& folder, const std::string& root);

// The index that holds the host directory `dir` (absolute, resolved): the
// one whose root is the nearest above it (or `dir` itself). `rel` gets
// `dir` below that root ("" for the root). Null when none does; an index
// that is there but cannot be used is skipped, and `problem` then says
// which and why, in the words a command-line tool uses.
std::shared_ptr<const TIndexStore> FindIndexFor(const std::string& folder,
                                                const std::string& dir,
                                                std::string& rel,
                                                std::string& problem);

// The roots of the indexes in `folder`, and the files they are in.
struct TIndexFile {
  std::string Root;
  std::string File;
};
std::vector<TIndexFile> IndexFiles(const std::string& folder);

// Removes what refreshes killed before their end left beside the indexes.
void RemoveLeftovers(const std::string& folder);
