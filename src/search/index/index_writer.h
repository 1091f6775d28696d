#pragma once

// Writes an index file whole: the directories read from the disk (a
// build's every one, or a search's few read afresh) and, for a search's
// update, the directories of the old file that none of them replaces. The
// file is written beside its place, flushed to the disk and renamed over
// the old one: a crash at any moment leaves the old file or the new one.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class TIndexStore;

// One directory as read from the disk.
struct TIndexListing {
  std::string Path;  // below the index's root, "a/b"; "" for the root
  std::uint64_t Dev = 0;
  std::uint64_t Ino = 0;
  std::int64_t MtimeNs = 0;
  std::int64_t CtimeNs = 0;
  std::uint32_t Flags = 0;  // kIndexRacy, kIndexUntyped
  std::string Names;        // as in the file (AppendIndexName)
  std::uint32_t EntryCount = 0;
  // It has no record any more (it could not be read, or is no directory).
  bool Gone = false;
};

// Writes the index of `root` to `path`. Without `old`, the listings must
// hold the root (Path ""); with it, each listing replaces the directory of
// `old` at its path, and the rest of `old` is kept. False with `error`
// saying why when nothing was written (the file at `path` is left as it
// was).
// `cancel`, when given, stops the writing once it is set (and nothing is
// written then).
bool WriteIndex(const std::string& path,
                const std::string& root,
                std::int64_t builtNs,
                const TIndexStore* old,
                const std::vector<const TIndexListing*>& listings,
                std::string& error,
                const std::atomic<bool>* cancel = nullptr);

// The file of the listings read afresh since the index in `indexFile`
// was written (index_format.h).
std::string IndexFreshFile(const std::string& indexFile);

// Writes `listings` to the side file `path` of `index` (an index opened
// from the file it goes with), whole, beside it and renamed over it: a
// crash at any moment leaves the old side file or the new one. False with
// `error` when nothing was written.
bool WriteIndexFresh(const std::string& path,
                     const TIndexStore& index,
                     const std::vector<const TIndexListing*>& listings,
                     std::string& error);

// Whether a directory that changed at `ctimeNs` was read too soon after
// (`readNs`, when its stat was made) for its change times to tell a
// later change: a file system's clock moves in steps, and a change in the
// same step leaves the times as they were. `windowNs` is the margin.
bool IndexRacy(std::int64_t ctimeNs,
               std::int64_t mtimeNs,
               std::int64_t readNs,
               std::int64_t windowNs);

// Nanoseconds since the epoch, as the file systems' clock counts them.
std::int64_t IndexNowNs();
