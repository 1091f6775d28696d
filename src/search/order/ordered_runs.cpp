#include "search/order/ordered_runs.h"

#include <algorithm>
#include <mutex>

#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "search/order/record_head.h"
#include "search/order/tournament.h"
#include "tv/core/block_array.h"

namespace {

constexpr size_t kBlock = static_cast<size_t>(tv::TBlockArray::MaxBlock());
// A line this near a cursor is reached by stepping, not by a search.
constexpr size_t kStepsMost = 64;
// The pieces a run is likely made of at the end, for the memory the end
// keeps aside.
constexpr size_t kPiecesPerRun = 8;

// The first record of `piece` in [low, high) that `key` does not come
// after.
size_t LowerBound(const TRecordPiece& piece, size_t low, size_t high, const TSortRecord& key) {
  while (low < high) {
    size_t mid = low + (high - low) / 2;
    if (RecordBeforeByText(piece[mid], key))
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

}  // namespace

TOrderedRuns::TOrderedRuns(int runs, size_t firstBlock, size_t block) {
  runs_.reserve(static_cast<size_t>(std::max(runs, 1)));
  for (int i = 0; i < std::max(runs, 1); ++i)
    runs_.push_back(std::make_unique<TOrderRun>(shared_, firstBlock, block));
}

TOrderedRuns::~TOrderedRuns() = default;

bool TOrderedRuns::Take() {
  if (Frozen())
    return false;
  size_t count = 0;
  {
    std::lock_guard<std::mutex> lock(shared_.Mutex);
    for (auto& run : runs_)
      count += run->ShowAll();
    count += MergedLocked();
    ++shared_.Changes;
  }
  shared_.Takes.fetch_add(1, std::memory_order_relaxed);
  bool more = count > shownCount_;
  shownCount_ = count;
  return more;
}

void TOrderedRuns::Freeze() {
  frozen_.store(true, std::memory_order_relaxed);
  shared_.Halted.store(true, std::memory_order_relaxed);
}

void TOrderedRuns::Abandon() {
  Freeze();
  abandoned_.store(true, std::memory_order_relaxed);
}

size_t TOrderedRuns::Placed() const {
  size_t placed = 0;
  for (const auto& run : runs_)
    placed += run->Placed();
  return placed;
}

size_t TOrderedRuns::MergedLocked() const {
  return merged_ != nullptr ? static_cast<size_t>(merged_->Count()) : 0;
}

std::vector<const TRecordPiece*> TOrderedRuns::ShownPiecesLocked() const {
  std::vector<const TRecordPiece*> pieces;
  for (const auto& run : runs_)
    run->ForEachShown([&](const TRecordPiece& p) { pieces.push_back(&p); });
  return pieces;
}

size_t TOrderedRuns::ShownPieces() const {
  std::lock_guard<std::mutex> lock(shared_.Mutex);
  return ShownPiecesLocked().size();
}

void TOrderedRuns::Seek(const std::vector<const TRecordPiece*>& pieces,
                        Cursor& cursor,
                        size_t row) {
  // The i-th of sorted pieces: a record of the widest window is the
  // candidate; the records before it in every piece say where it stands,
  // and each piece's window narrows to the side the row lies on, until the
  // candidate is the row. The row's place in every piece stays inside its
  // window, so each search looks there only.
  const size_t k = pieces.size();
  std::vector<size_t> low(k, 0), high(k), count(k);
  for (size_t m = 0; m < k; ++m)
    high[m] = pieces[m]->Size();
  for (;;) {
    size_t j = 0, widest = 0;
    for (size_t m = 0; m < k; ++m)
      if (high[m] - low[m] > widest) {
        widest = high[m] - low[m];
        j = m;
      }
    size_t mid = low[j] + widest / 2;
    const TSortRecord& x = (*pieces[j])[mid];
    size_t rank = 0;
    for (size_t m = 0; m < k; ++m) {
      count[m] = m == j ? mid : LowerBound(*pieces[m], low[m], high[m], x);
      rank += count[m];
    }
    if (rank == row) {
      cursor.Row = row;
      cursor.In = j;
      cursor.Next = std::move(count);
      return;
    }
    for (size_t m = 0; m < k; ++m) {
      if (rank < row)
        low[m] = std::max(low[m], m == j ? mid + 1 : count[m]);
      else
        high[m] = std::min(high[m], count[m]);
    }
  }
}

void TOrderedRuns::Step(const std::vector<const TRecordPiece*>& pieces, Cursor& cursor) {
  ++cursor.Next[cursor.In];
  ++cursor.Row;
  const TSortRecord* first = nullptr;
  for (size_t m = 0; m < pieces.size(); ++m) {
    if (cursor.Next[m] == pieces[m]->Size())
      continue;
    const TSortRecord& line = (*pieces[m])[cursor.Next[m]];
    if (first == nullptr || RecordBeforeByText(line, *first)) {
      first = &line;
      cursor.In = m;
    }
  }
}

void TOrderedRuns::StepBack(const std::vector<const TRecordPiece*>& pieces, Cursor& cursor) {
  const TSortRecord* last = nullptr;
  for (size_t m = 0; m < pieces.size(); ++m) {
    if (cursor.Next[m] == 0)
      continue;
    const TSortRecord& line = (*pieces[m])[cursor.Next[m] - 1];
    if (last == nullptr || RecordBeforeByText(*last, line)) {
      last = &line;
      cursor.In = m;
    }
  }
  --cursor.Next[cursor.In];
  --cursor.Row;
}

const TFileEntry& TOrderedRuns::At(int item) const {
  auto row = static_cast<size_t>(item);
  std::lock_guard<std::mutex> lock(shared_.Mutex);
  size_t merged = MergedLocked();
  if (row < merged)
    return *static_cast<const TFileEntry*>(merged_->At(item));
  row -= merged;
  std::vector<const TRecordPiece*> pieces = ShownPiecesLocked();
  // The lines asked for come in runs (the rows drawn, a line and the
  // next): a cursor at the row, or a few lines from it, serves without a
  // search.
  size_t use = cursors_.size();
  for (size_t c = 0; c < cursors_.size() && use == cursors_.size(); ++c) {
    Cursor& cursor = cursors_[c];
    if (cursor.Row == SIZE_MAX || cursor.Changes != shared_.Changes)
      continue;
    if (cursor.Row <= row && row - cursor.Row <= kStepsMost) {
      while (cursor.Row < row)
        Step(pieces, cursor);
      use = c;
    } else if (cursor.Row == row + 1) {
      StepBack(pieces, cursor);
      use = c;
    }
  }
  if (use == cursors_.size()) {
    use = 1 - lastCursor_;
    Seek(pieces, cursors_[use], row);
    cursors_[use].Changes = shared_.Changes;
  }
  lastCursor_ = use;
  const Cursor& at = cursors_[use];
  return *(*pieces[at.In])[at.Next[at.In]].Entry;
}

int TOrderedRuns::IndexOf(const TFileEntry& entry) const {
  std::lock_guard<std::mutex> lock(shared_.Mutex);
  size_t merged = MergedLocked();
  if (merged > 0) {
    // The merged lines stand in EntryBefore's order.
    size_t low = 0, high = merged;
    while (low < high) {
      size_t mid = low + (high - low) / 2;
      if (EntryBefore(*static_cast<const TFileEntry*>(merged_->At(static_cast<int>(mid))), entry))
        low = mid + 1;
      else
        high = mid;
    }
    if (low < merged && merged_->At(static_cast<int>(low)) == &entry)
      return static_cast<int>(low);
  }
  TSortRecord key = MakeSortRecord(const_cast<TFileEntry*>(&entry));
  std::vector<const TRecordPiece*> pieces = ShownPiecesLocked();
  std::vector<size_t> next(pieces.size());
  size_t row = 0, in = pieces.size();
  for (size_t m = 0; m < pieces.size(); ++m) {
    next[m] = LowerBound(*pieces[m], 0, pieces[m]->Size(), key);
    row += next[m];
    if (next[m] < pieces[m]->Size() && (*pieces[m])[next[m]].Entry == &entry)
      in = m;
  }
  if (in == pieces.size())
    return -1;
  // Where it stands is where the next line asked for likely is.
  size_t use = 1 - lastCursor_;
  cursors_[use] = {row, in, std::move(next), shared_.Changes};
  lastCursor_ = use;
  return static_cast<int>(merged + row);
}

void TOrderedRuns::SortRests() {
  if (Frozen())
    return;
  for (auto& run : runs_)
    run->SortRest();
}

size_t TOrderedRuns::EndBytes(int runs) {
  // The tournament and the first blocks of the list, which come before
  // the first chunk of each piece has been passed.
  size_t pieces = static_cast<size_t>(std::max(runs, 1)) * kPiecesPerRun;
  return 16 * 1024 + pieces * (TRecordPiece::kChunk * sizeof(void*) + sizeof(TRecordHead) + 32);
}

void TOrderedRuns::MergeInto(TFileCollection& list) {
  std::vector<TRecordPiece*> pieces;
  {
    std::lock_guard<std::mutex> lock(shared_.Mutex);
    for (auto& run : runs_)
      run->ForEachShownToTake([&](TRecordPiece& p) { pieces.push_back(&p); });
    merged_ = &list;
    ++shared_.Changes;
  }
  const size_t k = pieces.size();
  size_t left = 0;
  for (const TRecordPiece* p : pieces)
    left += p->Size();
  // Only this thread changes the pieces now: it reads them without the
  // mutex, and takes it to move what it merged into the list.
  std::vector<TRecordHead> heads(k);
  std::vector<size_t> taken(k, 0);
  for (size_t m = 0; m < k; ++m)
    heads[m].Load(*pieces[m], 0);
  auto before = TTournament::Rule(
      k, [&heads](size_t m) { return heads[m].done; },
      [&heads](size_t a, size_t b) { return HeadBefore(heads[a], heads[b]); });
  TTournament tournament(k, before);
  while (left > 0 && !abandoned_.load(std::memory_order_relaxed)) {
    size_t made = std::min(kBlock, left);
    std::vector<tv::TObject*> block;
    block.reserve(made);
    while (block.size() < made) {
      size_t w = tournament.Winner();
      block.push_back(heads[w].record.Entry);
      heads[w].Load(*pieces[w], ++taken[w]);
      tournament.Replay(before);
    }
    std::lock_guard<std::mutex> lock(shared_.Mutex);
    list.AppendBlock(std::move(block));
    for (size_t m = 0; m < k; ++m) {
      pieces[m]->PopFront(taken[m]);
      taken[m] = 0;
    }
    ++shared_.Changes;
    left -= made;
  }
  mergedAll_.store(true, std::memory_order_release);
}
