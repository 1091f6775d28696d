/*
 * Walks a directory tree with an index builder as the walk's visitor, then writes what the builder
 * gathered as one index file. The order matters: the folder is made and the root opened before the
 * walk, the listings are read only after the walk has finished, and the file kept beside the old
 * index goes only once the new one is written. Each failure on the way returns false with its
 * reason in `done.Error`.
 */
#include "search/model/index_refresh.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "search/index/index_place.h"
#include "search/index/index_writer.h"
#include "search/model/file_search.h"
#include "search/walk/parallel_walk.h"

namespace {

// Makes `folder` and the folders above it, private to the user.
bool MakeFolder(const std::string& folder, std::string& error) {
  // Each prefix that ends before a slash or at the end is made in turn: "/a/b" gives "/a", then
  // "/a/b". Starting at 1 passes over the empty prefix before a leading slash.
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/')
      continue;
    std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace

bool RefreshIndex(const std::string& folder,
                  const std::string& root,
                  TIndexRefreshed& done,
                  int threads,
                  std::int64_t racyWindowNs) {
  if (!MakeFolder(folder, done.Error))
    return false;
  RemoveLeftovers(folder);
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    done.Error = std::strerror(errno);
    return false;
  }
  // Taken before the walk, so that the time handed to WriteIndex is no later than any reading of a
  // directory.
  std::int64_t began = IndexNowNs();
  TIndexBuilder builder(racyWindowNs);
  TParallelWalk::Options options;
  options.Threads = threads;
  options.Skip = SkippedDevicesNow();
  TParallelWalk walk(builder, options);
  walk.Start(fd);
  TWalkEnd end = walk.Finish();
  if (end.DescriptorLimit != 0 || end.OutOfMemory) {
    done.Error = end.OutOfMemory ? "out of memory" : "too few file descriptors";
    return false;
  }
  done.FailedDirs = builder.FailedDirs();
  done.OneFailed = builder.OneFailed();
  done.OneFailedError = builder.OneFailedError();
  std::vector<const TIndexListing*> listings = builder.Listings();
  if (listings.empty()) {
    // EACCES stands in where the builder noted no errno.
    done.Error = std::strerror(done.OneFailedError != 0 ? done.OneFailedError : EACCES);
    return false;
  }
  std::string file = IndexFileFor(folder, root);
  if (!WriteIndex(file, root, began, nullptr, listings, done.Error))
    return false;
  // What searches kept beside the old index is in this one, or older.
  unlink(IndexFreshFile(file).c_str());
  // Adds to the count `done` came with, so the caller hands in a fresh one. Listings marked Gone
  // are written too but not counted.
  for (const TIndexListing* listing : listings)
    done.Dirs += listing->Gone ? 0 : 1;
  done.Entries = builder.Entries();
  struct stat st {};
  // A failed stat only leaves the size as it was: the index is written by now, and the result
  // stays true.
  if (stat(file.c_str(), &st) == 0)
    done.Bytes = static_cast<std::uint64_t>(st.st_size);
  return true;
}
