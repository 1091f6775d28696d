/*
 * Turns a walk of the disk into one listing per opened directory. Prepare makes a list for each
 * thread; OpenedDir adds a listing to it and hands back the address that Visit and Failed later
 * find in the directory's Data. A thread adds only to its own list, so these need no lock, while
 * the failure fields are shared and go through a mutex. Listings and Entries take no lock and must
 * wait for the walk's end.
 */
#include "search/index/index_builder.h"

#include <dirent.h>
#include <sys/stat.h>

#include "search/index/index_format.h"

namespace {

std::int64_t Ns(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

void SetListingStat(TIndexListing& listing, const struct stat& st, std::int64_t racyWindowNs) {
  listing.Dev = st.st_dev;
  listing.Ino = st.st_ino;
  listing.MtimeNs = Ns(st.st_mtim);
  listing.CtimeNs = Ns(st.st_ctim);
  // The stat was made just before: the clock read now is later still.
  if (IndexRacy(listing.CtimeNs, listing.MtimeNs, IndexNowNs(), racyWindowNs))
    listing.Flags |= kIndexRacy;
}

void TIndexBuilder::Prepare(int threads) {
  listings_.clear();
  for (int i = 0; i < threads; ++i)
    listings_.push_back(std::make_unique<std::deque<TIndexListing>>());
}

void* TIndexBuilder::OpenedDir(const TWalkDir& dir, int thread) {
  std::deque<TIndexListing>& mine = *listings_[static_cast<size_t>(thread)];
  // A deque keeps its elements in place as it grows at the end, so the addresses given out as Data
  // stay good.
  TIndexListing& listing = mine.emplace_back();
  if (dir.Parent() != nullptr) {
    const auto& parent = *static_cast<const TIndexListing*>(dir.Parent()->Data);
    listing.Path = parent.Path;
    // The start's own path is empty, so its child is "a", not "/a", and the next below "a/b".
    if (!listing.Path.empty())
      listing.Path += '/';
    listing.Path += dir.Name();
  }
  SetListingStat(listing, dir.Self(), racyWindowNs_);
  return &listing;
}

unsigned TIndexBuilder::Visit(TWalkEntry& entry) {
  auto& listing = *static_cast<TIndexListing*>(entry.Dir().Data);
  unsigned char type = entry.Type();
  if (!AppendIndexName(listing.Names, entry.Name(), type))
    listing.Gone = true;
  ++listing.EntryCount;
  if (type == DT_UNKNOWN)
    listing.Flags |= kIndexUntyped;
  // An entry of unknown type may be a directory, so it is entered too.
  return type == DT_DIR || type == DT_UNKNOWN ? kEnter : kSkip;
}

std::vector<const TIndexListing*> TIndexBuilder::Listings() const {
  std::vector<const TIndexListing*> all;
  for (const auto& mine : listings_)
    for (const TIndexListing& listing : *mine)
      all.push_back(&listing);
  return all;
}

std::uint64_t TIndexBuilder::Entries() const {
  std::uint64_t n = 0;
  for (const auto& mine : listings_)
    for (const TIndexListing& listing : *mine)
      n += listing.EntryCount;
  return n;
}

void TIndexBuilder::Failed(const TWalkDir& dir, std::string_view name, int error) {
  if (!name.empty())
    return;  // no entry is stat'ed: only a directory fails
  // A listing cut short by a failed read is no listing: the directory
  // gets no record, and a search reads it (and fails) as the walk does.
  if (dir.Data != nullptr)
    static_cast<TIndexListing*>(dir.Data)->Gone = true;
  std::string path;
  // Built from the bottom up: "c", then "b/c", then "a/b/c". The start has no parent and adds
  // nothing, so its own failure leaves the path empty.
  for (const TWalkDir* d = &dir; d != nullptr && d->Parent() != nullptr; d = d->Parent())
    path.insert(0, std::string(d->Name()) + (path.empty() ? "" : "/"));
  std::lock_guard<std::mutex> lock(failedMutex_);
  // Only the first failure keeps its path and error; later ones just add to the count.
  if (failedDirs_++ == 0) {
    oneFailed_ = std::move(path);
    oneFailedError_ = error;
  }
}
