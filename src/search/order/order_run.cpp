#include "search/order/order_run.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "search/order/file_entry.h"
#include "search/order/record_head.h"
#include "tv/core/block_array.h"

namespace {

// A random-access iterator over a piece's records, for std::sort.
class PieceIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = TSortRecord;
  using difference_type = std::ptrdiff_t;
  using pointer = TSortRecord*;
  using reference = TSortRecord&;

  PieceIterator() = default;
  PieceIterator(TRecordPiece* piece, difference_type i) : piece_(piece), i_(i) {}

  reference operator*() const { return (*piece_)[static_cast<size_t>(i_)]; }
  pointer operator->() const { return &**this; }
  reference operator[](difference_type n) const { return *(*this + n); }
  PieceIterator& operator++() { return ++i_, *this; }
  PieceIterator operator++(int) { return {piece_, i_++}; }
  PieceIterator& operator--() { return --i_, *this; }
  PieceIterator operator--(int) { return {piece_, i_--}; }
  PieceIterator& operator+=(difference_type n) { return i_ += n, *this; }
  PieceIterator& operator-=(difference_type n) { return i_ -= n, *this; }
  friend PieceIterator operator+(PieceIterator it, difference_type n) { return it += n; }
  friend PieceIterator operator-(PieceIterator it, difference_type n) { return it -= n; }
  friend difference_type operator-(const PieceIterator& a, const PieceIterator& b) {
    return a.i_ - b.i_;
  }
  friend bool operator==(const PieceIterator& a, const PieceIterator& b) { return a.i_ == b.i_; }
  friend auto operator<=>(const PieceIterator& a, const PieceIterator& b) { return a.i_ <=> b.i_; }

 private:
  TRecordPiece* piece_ = nullptr;
  difference_type i_ = 0;
};

// Pieces a run may hold at once: sizes at least halve from one to the
// next, so a run of a billion records holds fewer than this.
constexpr size_t kMostPieces = 64;
// Pieces a run keeps unmerged.
constexpr size_t kFewPieces = 8;

}  // namespace

void TRecordPiece::MakeRoom() {
  if (HasRoom())
    return;
  tv::RoomForOneMore(chunks_);
  chunks_.emplace_back(new TSortRecord[kChunk]);
}

void TRecordPiece::ReserveChunks(size_t chunks) {
  chunks_.reserve(chunks_.size() + chunks);
}

void TRecordPiece::PushChunk(std::unique_ptr<TSortRecord[]> chunk, size_t count) {
  chunks_.push_back(std::move(chunk));  // room reserved
  end_ = (chunks_.size() - 1) * kChunk + count;
}

void TRecordPiece::PopFront(size_t count) {
  size_t before = first_ / kChunk;
  first_ += count;
  size_t after = first_ == end_ ? chunks_.size() : first_ / kChunk;
  for (size_t c = before; c < after && c < chunks_.size(); ++c)
    chunks_[c].reset();
}

void TRecordPiece::FreeWithin(size_t begin, size_t end) {
  size_t a = first_ + begin, b = first_ + end;
  for (size_t c = (a + kChunk - 1) / kChunk; (c + 1) * kChunk <= b && c < chunks_.size(); ++c)
    chunks_[c].reset();
}

void SortPiece(TRecordPiece& piece) {
  SortRecords(PieceIterator(&piece, 0),
              PieceIterator(&piece, static_cast<std::ptrdiff_t>(piece.Size())), false);
}

TOrderRun::TOrderRun(TOrderShared& shared, size_t firstBlock, size_t block)
    : shared_(shared),
      block_(std::max<size_t>(firstBlock, 1)),
      mostBlock_(std::max(block, block_)) {
  pieces_.reserve(kMostPieces);
}

void TOrderRun::MakeRoom() {
  fill_.MakeRoom();
}

void TOrderRun::Push(const TSortRecord& record) {
  fill_.Push(record);
  ++placed_;
  if (fill_.Size() < block_ || Halted())
    return;
  SortBlock();
  block_ = std::min(2 * block_, mostBlock_);
  if (outOfHeap_)
    throw std::bad_alloc();
}

void TOrderRun::Flush() {
  std::uint64_t takes = shared_.Takes.load(std::memory_order_relaxed);
  if (fill_.Empty() || takes == flushedAt_ || Halted())
    return;
  flushedAt_ = takes;
  SortBlock();
  if (outOfHeap_)
    throw std::bad_alloc();
}

void TOrderRun::SortBlock() {
  SortPiece(fill_);
  {
    std::lock_guard<std::mutex> lock(shared_.Mutex);
    pieces_.push_back({std::move(fill_), false});  // room reserved: sizes halve
    ++shared_.Changes;
  }
  fill_ = TRecordPiece();
  Compact();
}

void TOrderRun::SortRest() {
  if (fill_.Empty() || Halted())
    return;
  SortPiece(fill_);
  std::lock_guard<std::mutex> lock(shared_.Mutex);
  try {
    pieces_.push_back({std::move(fill_), false});
  } catch (const std::bad_alloc&) {
    // Past the pieces' room on a full heap: the records stay where they
    // are, sorted, and are not listed.
    return;
  }
  ++shared_.Changes;
  fill_ = TRecordPiece();
}

size_t TOrderRun::Shown() const {
  size_t shown = 0;
  for (const Piece& p : pieces_)
    if (p.shown)
      shown += p.records.Size();
  return shown;
}

size_t TOrderRun::ShowAll() {
  size_t shown = 0;
  for (Piece& p : pieces_) {
    p.shown = true;
    shown += p.records.Size();
  }
  return shown;
}

void TOrderRun::Compact() {
  // Up to a few pieces a run is left as it is: each merge pass visits
  // every record's entry again, and a few pieces cost the cursor little.
  while (!Halted() && !outOfHeap_ && pieces_.size() > kFewPieces && pieces_.size() < kMostPieces) {
    {
      std::lock_guard<std::mutex> lock(shared_.Mutex);
      const Piece& a = pieces_[pieces_.size() - 2];
      const Piece& b = pieces_.back();
      if (a.shown != b.shown || a.records.Size() > 2 * b.records.Size())
        return;
    }
    MergeLastTwo();
  }
}

void TOrderRun::MergeLastTwo() {
  {
    // The merged piece comes behind the two, shown as they are.
    std::lock_guard<std::mutex> lock(shared_.Mutex);
    bool shown = pieces_.back().shown;
    pieces_.push_back({TRecordPiece(), shown});
    ++shared_.Changes;
  }
  size_t n = pieces_.size();
  TRecordPiece& a = pieces_[n - 3].records;
  TRecordPiece& b = pieces_[n - 2].records;
  TRecordPiece& into = pieces_[n - 1].records;
  try {
    into.ReserveChunks((a.Size() + b.Size()) / TRecordPiece::kChunk + 2);
    TRecordHead x, y;
    size_t ai = 0, bi = 0;
    x.Load(a, ai);
    y.Load(b, bi);
    while (!x.done || !y.done) {
      if (Halted())
        return;
      std::unique_ptr<TSortRecord[]> chunk(new TSortRecord[TRecordPiece::kChunk]);
      size_t made = 0;
      for (; made < TRecordPiece::kChunk && (!x.done || !y.done); ++made) {
        // Of equal records the first piece's first: it holds the earlier.
        if (y.done || (!x.done && !HeadBefore(y, x))) {
          chunk[made] = x.record;
          x.Load(a, ++ai);
        } else {
          chunk[made] = y.record;
          y.Load(b, ++bi);
        }
      }
      // Moved under the mutex: the shown pieces hold the same entries at
      // every moment.
      std::lock_guard<std::mutex> lock(shared_.Mutex);
      into.PushChunk(std::move(chunk), made);
      a.PopFront(ai);
      b.PopFront(bi);
      ++shared_.Changes;
      // The heads are now the first records left.
      ai = bi = 0;
    }
  } catch (const std::bad_alloc&) {
    // The records stay where they are, in three pieces.
    outOfHeap_ = true;
    return;
  }
  std::lock_guard<std::mutex> lock(shared_.Mutex);
  pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(n - 3),
                pieces_.begin() + static_cast<std::ptrdiff_t>(n - 1));
  ++shared_.Changes;
}
