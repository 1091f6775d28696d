#pragma once

// The visitor that a walk of the disk builds an index with: it enters
// every directory (hidden ones too; the walk itself leaves out pseudo file
// systems), keeps each directory's identity and change times and every
// entry of its listing, and takes nothing (no entry is stat'ed).

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "search/index/index_writer.h"
#include "search/walk/walk_visitor.h"

// How long after its last change a directory's times are trusted to tell
// the next change (see IndexRacy): wide enough for a network file
// system's clock to be a little behind.
constexpr std::int64_t kIndexRacyWindowNs = 2'000'000'000;

class TIndexBuilder : public TWalkVisitor {
 public:
  explicit TIndexBuilder(std::int64_t racyWindowNs = kIndexRacyWindowNs)
      : racyWindowNs_(racyWindowNs) {}

  // Every directory read, once the walk is over (those whose reading
  // failed marked Gone).
  std::vector<const TIndexListing*> Listings() const;
  std::uint64_t Entries() const;

  void Prepare(int threads) override;
  void* OpenedDir(const TWalkDir& dir, int thread) override;
  unsigned Visit(TWalkEntry& entry) override;
  void Take(TWalkEntry&, const struct stat&) override {}
  // A directory that cannot be read has no record: a search reads it
  // from the disk, and fails there as the walk does. Counted, and one of
  // them named, for the user.
  void Failed(const TWalkDir& dir, std::string_view name, int error) override;
  int FailedDirs() const { return failedDirs_; }
  // Below the walk's start, "a/b"; and its errno.
  const std::string& OneFailed() const { return oneFailed_; }
  int OneFailedError() const { return oneFailedError_; }
  void ThreadDone(int, const std::atomic<bool>&) override {}

 private:
  std::int64_t racyWindowNs_;
  // One per walking thread, written only by its thread.
  std::vector<std::unique_ptr<std::deque<TIndexListing>>> listings_;
  std::mutex failedMutex_;
  int failedDirs_ = 0;
  std::string oneFailed_;
  int oneFailedError_ = 0;
};

// The identity and change times of a directory's stat, for its listing.
void SetListingStat(TIndexListing& listing, const struct stat& st, std::int64_t racyWindowNs);
