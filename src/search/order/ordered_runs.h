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
//   the end  once the walk is over, beside the screen: the runs' last
//            records sorted (SortRests), shown (Take), then the pieces
//            shown merged once by a tournament into the search's list
//            (MergeInto), each chunk of records given back as soon as
//            the merge has passed it. The lines merged stand first and
//            the rest in the pieces, so the screen reads the same lines
//            all through.
// The entries themselves stay where the search made them.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/order/order_run.h"

class TFileCollection;
class TFileEntry;

class TOrderedRuns {
 public:
  // One run for each of `runs` threads; `firstBlock` and `block` as
  // TOrderRun's. Throws std::bad_alloc.
  explicit TOrderedRuns(int runs,
                        size_t firstBlock = TOrderRun::kFirstBlock,
                        size_t block = TOrderRun::kBlock);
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
  const TFileEntry& At(int row) const;
  // Where `entry` stands among the lines shown; -1 when it is not there.
  int IndexOf(const TFileEntry& entry) const;
  // How many sorted pieces the lines shown are in (the merged ones aside).
  size_t ShownPieces() const;

  // Records placed in all runs, shown or not (once the walk is over).
  size_t Placed() const;

  // Beside the screen, once no thread appends any more: the runs' last
  // records sorted into pieces, for the next Take to show. Not after a
  // Freeze (nothing more is shown).
  void SortRests();
  // Beside the screen, once no thread appends any more: appends the lines
  // shown to `list` in order, emptying the runs, while the screen goes on
  // reading them here. Needs no more memory than the records it gives
  // back, but a few chunks' worth at first (EndBytes), and the list's room
  // for its blocks: should that fail, the list holds the first lines and
  // this throws std::bad_alloc.
  void MergeInto(TFileCollection& list);
  // Whether MergeInto has been through (all that was shown is in its list).
  bool Merged() const { return mergedAll_.load(std::memory_order_acquire); }
  // The memory the end may need before the records it gives back pay for
  // it, for `runs` runs.
  static size_t EndBytes(int runs);

 private:
  // Where line Row stands among the pieces: Next[m] records of piece m come
  // before it, and it is the first left of piece In; made at Changes.
  struct Cursor {
    size_t Row = SIZE_MAX;
    size_t In = 0;
    std::vector<size_t> Next;
    std::uint64_t Changes = 0;
  };
  // Under the mutex: the pieces shown.
  std::vector<const TRecordPiece*> ShownPiecesLocked() const;
  static void Seek(const std::vector<const TRecordPiece*>& pieces, Cursor& cursor, size_t row);
  static void Step(const std::vector<const TRecordPiece*>& pieces, Cursor& cursor);
  static void StepBack(const std::vector<const TRecordPiece*>& pieces, Cursor& cursor);
  // Merged lines on the way to the list (under the mutex).
  size_t MergedLocked() const;

  mutable TOrderShared shared_;
  std::vector<std::unique_ptr<TOrderRun>> runs_;
  // The screen's thread's own.
  size_t shownCount_ = 0;
  std::atomic<bool> frozen_{false};
  std::atomic<bool> abandoned_{false};
  mutable std::array<Cursor, 2> cursors_;
  mutable size_t lastCursor_ = 0;
  // The list being merged into (under the mutex).
  TFileCollection* merged_ = nullptr;
  std::atomic<bool> mergedAll_{false};
};
