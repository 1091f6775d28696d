#pragma once

// The one ordered list of a search: the entries in the list's order
// (EntryBefore, ties included), made once. Its parts and how data flows:
//   runs     each walking thread appends the records of the entries it
//            makes to a run of its own (order_run.h), sorted a block at a
//            time into a few pieces as they come;
//   showing  on the screen's thread, Take shows every piece sorted so far
//            (a few times a second): the lines shown are the union of the
//            pieces shown, line i found among them by one k-way cursor
//            (the i-th of sorted pieces, the lines after it by stepping as
//            a merge would); the count changes only at Take;
//   a stop   Freeze: nothing more is shown, and the list is what was;
//   the end  each thread sorts its run's last records as it leaves the
//            walk; once the walk is over they are shown (Take), then the
//            pieces shown are merged once into the search's list
//            (MergeInto): cut at common records into shares, each merged
//            by a tournament on a thread of its own, each chunk of records
//            given back as soon as its share's merge has passed it. Within
//            a share the lines merged stand first and the rest in its
//            parts of the pieces, so the screen reads the same lines all
//            through.
// The entries themselves stay where the search made them.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "search/order/order_run.h"

class TFileCollection;
class TFileEntry;
namespace tv {
class TObject;
}

class TOrderedRuns {
 public:
  // Below this many lines, a merge's second share costs more than it
  // gains.
  static constexpr size_t kShareLeast = 1 << 15;
  // One run for each of `runs` threads; `firstBlock` and `block` as
  // TOrderRun's; `shareLeast`: the fewest lines for each share of the
  // end's merge. Throws std::bad_alloc.
  explicit TOrderedRuns(int runs,
                        size_t firstBlock = TOrderRun::kFirstBlock,
                        size_t block = TOrderRun::kBlock,
                        size_t shareLeast = kShareLeast);
  ~TOrderedRuns();
  TOrderedRuns(const TOrderedRuns&) = delete;
  TOrderedRuns& operator=(const TOrderedRuns&) = delete;

  TOrderRun& Run(int thread) { return *runs_[static_cast<size_t>(thread)]; }
  int Runs() const { return static_cast<int>(runs_.size()); }

  // On the screen's thread. Shows every piece sorted so far, unless
  // frozen; true when that shows more lines.
  bool Take();
  // Nothing more is shown: the list is to be the lines shown now. The
  // runs merge no more.
  void Freeze();
  bool Frozen() const { return frozen_.load(std::memory_order_relaxed); }
  // On any thread: as Freeze, and a merge gives up at its next block (the
  // list is dropped).
  void Abandon();
  // The lines shown, in order.
  int Count() const { return static_cast<int>(shownCount_); }
  const TFileEntry& At(int item) const;
  // Where `entry` stands among the lines shown; -1 when it is not there.
  int IndexOf(const TFileEntry& entry) const;
  // On any thread: copies lines [begin, end) of those shown into `out`.
  // Lines shown later (at a Take meanwhile) may stand among them.
  void CopyShown(size_t begin, size_t end, const TFileEntry** out) const;
  // How many sorted pieces the lines shown are in (the merged ones aside).
  size_t ShownPieces() const;

  // Records placed in all runs, shown or not (once the walk is over).
  size_t Placed() const;

  // Once no thread appends any more: the runs' last records sorted into
  // pieces, for the next Take to show, where their threads did not (they
  // do as they leave the walk). Not after a Freeze (nothing more shows).
  void SortRests();
  // Runs each of `jobs` (the shares of a merge), several at once, and
  // returns once all are done.
  using RunTogether = std::function<void(std::vector<std::function<void()>>& jobs)>;
  // Beside the screen, once no thread appends any more: appends the lines
  // shown to `list` in order, emptying the runs, while the screen goes on
  // reading them here; in as many as `shares` shares, run by `run` (one
  // after the other on this thread when none is given). Needs no more
  // memory than the records it gives back, but a few chunks' worth at
  // first (EndBytes; one share when the heap is short), and the list's
  // room for its blocks: should that fail, the list holds the first lines
  // and this throws std::bad_alloc.
  void MergeInto(TFileCollection& list, int shares = 1, const RunTogether& run = {});
  // Whether MergeInto has been through (all that was shown is in its list).
  bool Merged() const { return mergedAll_.load(std::memory_order_acquire); }
  // The memory the end may need before the records it gives back pay for
  // it, for `runs` runs.
  static size_t EndBytes(int runs);
  // Called on a merging thread, outside the mutex, each time a share has
  // handed over a block of lines: the share's first line, how many of its
  // lines are merged now, and its size. For a test to read the lines
  // between two blocks; set before MergeInto.
  using MergeWatch = std::function<void(size_t first, size_t merged, size_t size)>;
  void WatchMerge(MergeWatch watch) { watchMerge_ = std::move(watch); }

 private:
  // Where line Row (of a share, or of all) stands among the windows of the
  // pieces: Next[m] records of piece m come before it, and it is the first
  // left of piece In; made at Changes. A share's merge changes nothing of
  // it while the lines it takes are before Row; once it has taken Row
  // itself, Next points at records passed, whose chunks may be gone.
  struct Cursor {
    size_t Row = SIZE_MAX;
    size_t In = 0;
    std::vector<size_t> Next;
    std::uint64_t Changes = 0;
    size_t Share = SIZE_MAX;
  };
  // Sorted pieces, each read from Low[m] to High[m].
  struct Windows {
    std::vector<const TRecordPiece*> Pieces;
    std::vector<size_t> Low, High;
  };
  // One share of the end's merge: the lines from First on, Size of them;
  // Out merged so far into Blocks, the rest in the pieces from Low[m] to
  // High[m] (Start[m]: where its window began). Under the mutex.
  struct Share {
    size_t First = 0, Size = 0, Out = 0;
    std::vector<size_t> Start, Low, High, Freed;
    std::vector<std::vector<tv::TObject*>> Blocks;
  };
  // Under the mutex: the pieces shown, whole.
  Windows ShownLocked() const;
  // Cuts the pieces into `parts` shares at common records.
  void CutShares(size_t parts);
  void MergeShare(Share& share);
  static void Seek(const Windows& w, Cursor& cursor, size_t row);
  // Points the cursor's In at the piece whose next record comes first
  // (left as it is when every piece is at its window's end).
  static void PointAtFirst(const Windows& w, Cursor& cursor);
  static void Step(const Windows& w, Cursor& cursor);
  static void StepBack(const Windows& w, Cursor& cursor);
  // Whether `cursor` may be stepped on in `w`, of whose lines the first
  // `base` are merged: it stands at a line not merged, so every record it
  // steps to lies within the windows (the records before them may be
  // given back).
  static bool StillIn(const Windows& w, const Cursor& cursor, size_t base);
  // Copies `count` lines of `w` from its line `row` on into `out`.
  static void CopyFrom(const Windows& w, size_t row, size_t count, const TFileEntry** out);
  // Line `row` of a share (or of all, SIZE_MAX), whose first `base` lines
  // are merged and the rest in `w`, through the cursors.
  const TFileEntry& Find(const Windows& w, size_t row, size_t share, size_t base) const;
  // Where `entry` stands among `w`; -1 when it is not there.
  long Locate(const Windows& w, const TFileEntry& entry, size_t share, size_t base) const;
  // Merged lines in the list (under the mutex).
  size_t MergedLocked() const;

  mutable TOrderShared shared_;
  std::vector<std::unique_ptr<TOrderRun>> runs_;
  // The screen's thread's own.
  size_t shownCount_ = 0;
  std::atomic<bool> frozen_{false};
  std::atomic<bool> abandoned_{false};
  mutable std::array<Cursor, 2> cursors_;
  mutable size_t lastCursor_ = 0;
  // The end's merge (under the mutex): its pieces and shares while it
  // runs, then the list it made.
  std::vector<TRecordPiece*> mergePieces_;
  std::vector<Share> shares_;
  TFileCollection* merged_ = nullptr;
  std::atomic<bool> mergedAll_{false};
  size_t shareLeast_;
  MergeWatch watchMerge_;
};
