#pragma once

// Builds or refreshes the index of a directory: the walk of the disk with
// the index's builder as its visitor, then the index file written whole
// and renamed into place (index/index_writer.h).

#include <cstdint>
#include <string>

#include "search/index/index_builder.h"
#include "search/search_problems.h"

struct TIndexRefreshed {
  std::uint64_t Dirs = 0;
  std::uint64_t Entries = 0;
  std::uint64_t Bytes = 0;  // of the file
  // What the walk could not read (left out of the index).
  TSearchProblems Problems;
  // Why no index was written ("" when one was).
  std::string Error;
};

// Indexes the host directory `root` (absolute, resolved) into the folder
// `folder`, which is made when missing. False when no index was written
// (`done.Error` says why); the old one, if any, is then as it was.
bool RefreshIndex(const std::string& folder,
                  const std::string& root,
                  TIndexRefreshed& done,
                  int threads = 0,
                  std::int64_t racyWindowNs = kIndexRacyWindowNs);
