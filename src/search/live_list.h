#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "search/kept_lines.h"

class TFileEntry;

// The list of a running search as far as it has come, in the list's own
// order (EntryBefore, ties included), for the screen to show while the
// walk goes on. Its parts and how data flows:
//   Add      the walking threads hand on their fresh entries, in no order,
//            into a pending batch (under the lock, a copy of pointers);
//   merging  a thread of its own takes the batch a few times a second,
//            sorts it and merges it with the last list into a new one,
//            which it publishes; as the list grows it merges less often,
//            so that merging costs a small part of the search;
//   Take     the screen's thread takes the newest list published: no copy,
//            the one it showed before goes back to the merging thread to
//            be freed there.
// The entries themselves stay where the search made them; the live list
// holds pointers only, and must go before they do.
class TLiveList {
 public:
  TLiveList();
  ~TLiveList();
  TLiveList(const TLiveList&) = delete;
  TLiveList& operator=(const TLiveList&) = delete;

  // Starts the merging thread. Throws when no thread can be started.
  void Start();
  // The search is over: the merging thread drops what it was doing and
  // ends soon, freeing its lists; the list taken last stays. Never waits.
  void Stop();

  // On any thread, any number at once. Past the heap's end the live list
  // falls behind (it shows what it had) and the search goes on.
  void Add(std::span<TFileEntry* const> entries);

  // On the screen's thread: takes the newest list published; true when it
  // differs from the one taken before.
  bool Take();
  // Of the list taken last.
  int Count() const { return shown_ ? static_cast<int>(shown_->size()) : 0; }
  const TFileEntry& At(int item) const { return *(*shown_)[static_cast<size_t>(item)].Entry; }
  // Where `entry` stands in the list taken last; -1 when it is not there.
  int IndexOf(const TFileEntry& entry) const;
  // The list taken last, for a stop to keep; no lines when none was taken.
  TKeptLines Kept() const;

  // The heap ran out for the live list: it shows less than was found.
  bool Behind() const;

  // One line: the name's first sixteen bytes beside the entry, so that
  // most comparisons need not visit it. The final sort's records are not
  // used here: they order directories by ranks that the walk's threads
  // write until its end.
  struct Record {
    std::uint64_t Prefix;
    std::uint64_t Prefix2;
    TFileEntry* Entry;
  };
  static Record MakeRecord(TFileEntry* entry);
  // EntryBefore, ties included.
  static bool Before(const Record& a, const Record& b);

 private:
  using Lines = std::vector<Record>;
  void Run();
  // Merges `batch` into the last list and publishes the new list; false,
  // and nothing published, when a stop came meanwhile.
  bool Merge(std::vector<TFileEntry*>& batch);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  // Under the lock: what the walk handed on since the last merge, the
  // newest list, the list the screen gave back, and whether to end.
  std::vector<TFileEntry*> pending_;
  std::shared_ptr<const Lines> published_;
  std::shared_ptr<const Lines> retired_;
  std::uint64_t version_ = 0;
  bool behind_ = false;
  bool stop_ = false;
  // Also read by the merging thread without the lock, as it merges.
  std::atomic<bool> stopping_{false};

  // The merging thread's own: the list it merges into next, a list given
  // back to write the next one into, and the fresh records with their
  // scratch room, all kept from one merge to the next.
  std::shared_ptr<const Lines> last_;
  std::shared_ptr<Lines> spare_;
  Lines fresh_;
  Lines scratch_;
  std::chrono::steady_clock::duration every_;

  // The screen's thread's own: the list it shows.
  std::shared_ptr<const Lines> shown_;
  std::uint64_t shownVersion_ = 0;

  std::thread thread_;
};
