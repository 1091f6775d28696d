#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "search/order/kept_lines.h"
#include "search/walk/thread_pool.h"

class TFileEntry;
struct TEntryDir;

// The list of a running search as far as it has come, in the list's own
// order (EntryBefore, ties included), for the screen to show while the
// walk goes on. Its parts and how data flows:
//   Add      the walking threads hand on their fresh entries, in no order,
//            each into a slot of its own, made into records on their way;
//   merging  a thread of its own, at a lower priority than the walk's, a
//            few times a second (and whenever many lines wait) takes what
//            the slots hold, sorts it into a run of its own and publishes
//            the list as its sorted runs.
//            Past eight runs the two smallest become one, so that a line
//            is merged a few times in all and a big merge comes rarely; a
//            long merge stops now and then to publish what came meanwhile,
//            so the list keeps growing during it;
//   Take     a few times a second at most, the screen's thread takes the
//            newest list published: no copy,
//            the one it showed before goes back to the merging thread to
//            be freed there. Line i of the list is found among the runs
//            (the i-th of sorted runs), and the lines after it by stepping
//            through them as a merge would.
// The entries themselves stay where the search made them; the live list
// holds pointers only, and must go before they do.
class TLiveList {
 public:
  // Refreshed at most every `every`.
  explicit TLiveList(std::chrono::milliseconds every = std::chrono::milliseconds(200));
  ~TLiveList();
  TLiveList(const TLiveList&) = delete;
  TLiveList& operator=(const TLiveList&) = delete;

  // Starts the merging thread. Throws when no thread can be started.
  void Start();
  // The search is over or stopping: the merging thread drops what it was
  // doing and frees its lists soon; the list taken last stays, for the
  // screen and for Kept. Never waits.
  void Stop();
  // The search's own list has taken over: as Stop, and the list taken last
  // goes too, freed by the merging thread as it ends. Never waits.
  void Release();

  // On any thread, any number at once. Past the heap's end the live list
  // falls behind (it shows what it had) and the search goes on.
  // `thread` is the walking thread's number: each hands its lines on apart.
  void Add(std::span<TFileEntry* const> entries, int thread = 0);

  // On the screen's thread: takes the newest list published; true when it
  // shows more lines than the one taken before.
  bool Take();
  // Of the list taken last.
  int Count() const { return shown_ ? static_cast<int>(shown_->Count) : 0; }
  const TFileEntry& At(int item) const;
  // Where `entry` stands in the list taken last; -1 when it is not there.
  int IndexOf(const TFileEntry& entry) const;
  // How many sorted runs the list taken last is made of.
  size_t Runs() const { return shown_ ? shown_->Runs.size() : 0; }
  // The list taken last, for a stop to keep; no lines when none was taken.
  // Its lines can be copied on any thread, several at once, while it is
  // held, whatever the live list does meanwhile.
  TKeptLines Kept() const;

  // The heap ran out for the live list: it shows less than was found.
  bool Behind() const;

  // On the walk's one thread, once it has handed on its last lines: waits
  // for the merging thread to take in every line handed on, and gives the
  // list as it then stands when it holds `found` lines, which spares the
  // search a sort of its own. No lines when the live list fell behind or
  // was stopped, or once `stop` is set. Its lines can be copied as Kept's.
  TKeptLines Whole(std::uint64_t found, const std::atomic<bool>& stop);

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
  // A line as handed on, with what its first sort needs beside: the name's
  // next eight bytes, the minute (times two, plus one for a name longer
  // than twenty-four bytes), and the rank of its directory among those of
  // its batch.
  struct Fresh {
    Record Line;
    std::uint64_t Prefix3;
    std::uint32_t Minute;
    std::uint32_t Rank;
    const TEntryDir* Dir;
  };
  static bool FreshBefore(const Fresh& a, const Fresh& b);
  static void RankFresh(std::vector<std::vector<Fresh>>& taken);
  using RunPtr = std::shared_ptr<const Lines>;
  // A list as published: sorted runs, the biggest first, no entry in two;
  // the list is their union in the list's order.
  struct Shown {
    std::vector<RunPtr> Runs;
    size_t Count = 0;
  };
  // Where line Row stands: Next[m] lines of run m come before it, and it is
  // the first line left of run In.
  struct Cursor {
    size_t Row = SIZE_MAX;
    size_t In = 0;
    std::vector<size_t> Next;
  };

  void Work();
  // Sorts what was handed on since into a run of its own, behind the others,
  // and publishes the list; false when a stop came meanwhile.
  bool TakeFresh();
  // Merges runs while there are too many.
  bool Compact();
  // Into `into`, in steps, taking the fresh ones in when a refresh is due.
  bool MergeRuns(const Lines& a, const Lines& b, Lines& into);
  void Publish();
  // Lines of a published list, held while they are copied.
  static TKeptLines KeptOf(std::shared_ptr<const Shown> shown);
  // The walk's thread waits in Whole: every line is to be taken in now.
  bool WholeAsked() const { return wholeAsked_.load(std::memory_order_acquire); }
  // Every line handed on is in the list published: Whole may give it.
  void TookWhole();
  bool Stopping() const { return stopping_.load(std::memory_order_relaxed); }
  void NoRoom();

  // Of a list published: the cursor to `row`, to the next line, to the
  // line before; the line it stands at.
  static void Seek(const Shown& shown, Cursor& cursor, size_t row);
  static void Step(const Shown& shown, Cursor& cursor);
  static void StepBack(const Shown& shown, Cursor& cursor);
  static const Record& Line(const Shown& shown, const Cursor& cursor) {
    return (*shown.Runs[cursor.In])[cursor.Next[cursor.In]];
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  // What the walk handed on since the last refresh, a slot for each
  // walking thread (threads past the slots share them), each under its own
  // lock.
  static constexpr size_t kSlots = TThreadPool::kMostWalkers;
  struct alignas(64) Slot {
    std::mutex Mutex;
    std::vector<std::vector<Fresh>> Chunks;
  };
  std::array<Slot, kSlots> slots_;
  // The lines in the slots, as the walking threads count them in and the
  // merging thread counts them out.
  std::atomic<size_t> pendingLines_{0};
  bool ManyWaiting() const;
  // Set once, by any thread: the heap ran out for the live list.
  std::atomic<bool> behind_{false};
  // Under the lock: the newest list, the lists the screen gave back, and
  // whether to stop.
  std::shared_ptr<const Shown> published_;
  std::vector<std::shared_ptr<const Shown>> retired_;
  std::uint64_t version_ = 0;
  bool stop_ = false;
  // The screen's list was given back (Release), or the live list goes: the
  // merging thread, stopped, frees that list and ends.
  bool released_ = false;
  bool ending_ = false;
  // Also read by the merging thread without the lock, as it merges.
  std::atomic<bool> stopping_{false};
  // Whole asks (set once, also under the lock); the merging thread has
  // taken in every line since (under the lock).
  std::atomic<bool> wholeAsked_{false};
  bool wholeTaken_ = false;

  // The merging thread's own: its runs, the biggest first, and when the
  // next refresh is due.
  std::vector<RunPtr> runs_;
  const std::chrono::steady_clock::duration every_;
  std::chrono::steady_clock::time_point due_;

  // The screen's thread's own: the list it shows, and where the last lines
  // asked for stand in it (the one drawn before, and the focused one).
  std::shared_ptr<const Shown> shown_;
  std::uint64_t shownVersion_ = 0;
  std::chrono::steady_clock::time_point nextTake_;
  mutable std::array<Cursor, 2> cursors_;
  mutable size_t lastCursor_ = 0;

  std::thread thread_;
};
