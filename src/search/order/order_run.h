#pragma once

// One walking thread's part of the ordered list (ordered_runs.h): the sort
// records of the entries it made, as they come, sorted a block at a time
// on that thread into pieces, and pieces of like size merged into one as
// they pile up, so that a run is a few sorted pieces however long it grows.
//
// What another thread may read is guarded by the list's one mutex: the
// pieces' records and bounds, and which pieces are shown. The run's own
// thread changes them only under it, a chunk of records at a time, and
// always so that the pieces shown hold the same entries: a merge of two
// shown pieces moves records from the fronts of the two into the back of
// the third, and the chunks passed go at once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "search/order/entry_order.h"

// Sorted records (or, while a run fills it, records in the order they
// came) in chunks of fixed size: growing never copies them, and those
// taken from the front give their chunk back as soon as it is passed.
class TRecordPiece {
 public:
  static constexpr size_t kChunk = 256;

  size_t Size() const { return end_ - first_; }
  bool Empty() const { return end_ == first_; }
  const TSortRecord& operator[](size_t i) const {
    size_t at = first_ + i;
    return chunks_[at / kChunk][at % kChunk];
  }
  TSortRecord& operator[](size_t i) {
    size_t at = first_ + i;
    return chunks_[at / kChunk][at % kChunk];
  }
  // Whether Push needs no memory.
  bool HasRoom() const { return end_ % kChunk != 0 || end_ / kChunk < chunks_.size(); }
  // Makes room for one more record; throws std::bad_alloc.
  void MakeRoom();
  // After MakeRoom.
  void Push(const TSortRecord& record) {
    chunks_[end_ / kChunk][end_ % kChunk] = record;
    ++end_;
  }
  // A chunk of `count` records made elsewhere, behind the last one (which
  // ends a chunk, or the piece is empty).
  void PushChunk(std::unique_ptr<TSortRecord[]> chunk, size_t count);
  // Takes `count` records from the front; the chunks wholly passed go.
  void PopFront(size_t count);
  // The chunks that lie wholly within records [begin, end) go; those
  // records are not to be read again.
  void FreeWithin(size_t begin, size_t end);
  // Where the chunk that holds record `i` begins; 0 when that chunk holds
  // the first record too (records were taken from its front).
  size_t ChunkBegin(size_t i) const {
    size_t begin = first_ + i - (first_ + i) % kChunk;
    return begin > first_ ? begin - first_ : 0;
  }
  // The chunks' array, with room for `chunks` more (so that PushChunk
  // needs no memory); throws std::bad_alloc.
  void ReserveChunks(size_t chunks);

 private:
  std::vector<std::unique_ptr<TSortRecord[]>> chunks_;
  // Indices from the piece's first chunk.
  size_t first_ = 0;
  size_t end_ = 0;
};

// Records sorted by RecordBeforeByText, the list's order: by the names'
// bytes, the later minute, the directories' texts, then the later met.
void SortPiece(TRecordPiece& piece);

// What a list's runs share: the mutex that guards what is shown, a count
// of the changes made under it (a reader's place in the pieces holds
// until the next), and the stop.
struct TOrderShared {
  std::mutex Mutex;
  std::uint64_t Changes = 0;
  std::atomic<bool> Halted{false};
  // How many times the lines were taken to be shown.
  std::atomic<std::uint64_t> Takes{0};
};

class TOrderRun {
 public:
  // Records sorted at a time: the first blocks small, so that the first
  // lines show at once, then twice as many each time up to kBlock.
  static constexpr size_t kFirstBlock = 1024;
  static constexpr size_t kBlock = 32 * 1024;

  // `shared`: the list's.
  explicit TOrderRun(TOrderShared& shared, size_t firstBlock = kFirstBlock, size_t block = kBlock);
  TOrderRun(const TOrderRun&) = delete;
  TOrderRun& operator=(const TOrderRun&) = delete;

  // On the run's thread. Room for the next record, so that an entry is
  // made only when its record has a place; throws std::bad_alloc.
  void MakeRoom();
  // After MakeRoom. Past a block's worth, the block is sorted and pieces
  // merged; should the heap run out meanwhile the record is placed all
  // the same, nothing is lost, the run merges no more, and this throws
  // std::bad_alloc so that the search stops.
  void Push(const TSortRecord& record);
  // On the run's thread, at a pause of its walk: the records not sorted
  // yet are sorted into a piece of their own when lines were taken to be
  // shown since the last time, so that a slow search shows what it found.
  // Throws std::bad_alloc as Push.
  void Flush();
  // On the run's thread once it is done (or once no thread appends any
  // more): the records not sorted yet sorted into a piece of their own,
  // not shown yet. Not after a stop that froze the list.
  void SortRest();

  // Under the mutex: marks every piece shown; the count of records shown.
  size_t ShowAll();
  // Under the mutex: the pieces shown, for a reader to look at while it
  // holds the mutex.
  template <typename Visit>
  void ForEachShown(Visit&& visit) const {
    for (const Piece& p : pieces_)
      if (p.shown && !p.records.Empty())
        visit(p.records);
  }
  // Under the mutex, once the run's thread is done with it: the pieces
  // shown, for the list's last merge to take records from.
  template <typename Visit>
  void ForEachShownToTake(Visit&& visit) {
    for (Piece& p : pieces_)
      if (p.shown && !p.records.Empty())
        visit(p.records);
  }
  // Under the mutex: the records shown.
  size_t Shown() const;
  // Records made (placed), shown or not.
  size_t Placed() const { return placed_; }

 private:
  struct Piece {
    TRecordPiece records;
    bool shown = false;
  };
  // The block filled is sorted and becomes a piece.
  void SortBlock();
  // Merges the last two pieces while they are of like size.
  void Compact();
  // Merges the last two pieces into one behind them, a chunk at a time.
  void MergeLastTwo();

  bool Halted() const { return shared_.Halted.load(std::memory_order_relaxed); }

  TOrderShared& shared_;
  std::vector<Piece> pieces_;
  TRecordPiece fill_;
  size_t block_;
  size_t mostBlock_;
  size_t placed_ = 0;
  std::uint64_t flushedAt_ = 0;
  bool outOfHeap_ = false;
};
