#pragma once

// Builds or refreshes the index of a directory: the walk of the disk with
// the index's builder as its visitor, then the index file written whole
// and renamed into place (index/index_writer.h).

#include <cstdint>
#include <string>

#include "search/index/index_builder.h"

struct TIndexRefreshed {
  std::uint64_t Dirs = 0;
  std::uint64_t Entries = 0;
  std::uint64_t Bytes = 0;  // of the file
  // Directories the walk could not read (left out of the index), and
  // one of them, below the root, with its errno.
  int FailedDirs = 0;
  std::string OneFailed;
  int OneFailedError = 0;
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
