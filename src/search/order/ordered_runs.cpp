#include "search/order/ordered_runs.h"

#include <algorithm>
#include <mutex>

#include "dos/heap.h"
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

TOrderedRuns::TOrderedRuns(int runs, size_t firstBlock, size_t block, size_t shareLeast)
    : shareLeast_(std::max<size_t>(shareLeast, 1)) {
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

TOrderedRuns::Windows TOrderedRuns::ShownLocked() const {
  Windows w;
  for (const auto& run : runs_)
    run->ForEachShown([&](const TRecordPiece& p) {
      w.Pieces.push_back(&p);
      w.Low.push_back(0);
      w.High.push_back(p.Size());
    });
  return w;
}

size_t TOrderedRuns::ShownPieces() const {
  std::lock_guard<std::mutex> lock(shared_.Mutex);
  return ShownLocked().Pieces.size();
}

void TOrderedRuns::Seek(const Windows& w, Cursor& cursor, size_t row) {
  // The i-th of sorted pieces: a record of the widest window is the
  // candidate; the records before it in every piece say where it stands,
  // and each piece's window narrows to the side the row lies on, until the
  // candidate is the row. The row's place in every piece stays inside its
  // window, so each search looks there only.
  const size_t k = w.Pieces.size();
  std::vector<size_t> low = w.Low, high = w.High, count(k);
  for (;;) {
    size_t j = 0, widest = 0;
    for (size_t m = 0; m < k; ++m)
      if (high[m] - low[m] > widest) {
        widest = high[m] - low[m];
        j = m;
      }
    size_t mid = low[j] + widest / 2;
    const TSortRecord& x = (*w.Pieces[j])[mid];
    size_t rank = 0;
    for (size_t m = 0; m < k; ++m) {
      count[m] = m == j ? mid : LowerBound(*w.Pieces[m], low[m], high[m], x);
      rank += count[m] - w.Low[m];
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

void TOrderedRuns::PointAtFirst(const Windows& w, Cursor& cursor) {
  const TSortRecord* first = nullptr;
  for (size_t m = 0; m < w.Pieces.size(); ++m) {
    if (cursor.Next[m] == w.High[m])
      continue;
    const TSortRecord& line = (*w.Pieces[m])[cursor.Next[m]];
    if (first == nullptr || RecordBeforeByText(line, *first)) {
      first = &line;
      cursor.In = m;
    }
  }
}

void TOrderedRuns::Step(const Windows& w, Cursor& cursor) {
  ++cursor.Next[cursor.In];
  ++cursor.Row;
  PointAtFirst(w, cursor);
}

void TOrderedRuns::StepBack(const Windows& w, Cursor& cursor) {
  const TSortRecord* last = nullptr;
  for (size_t m = 0; m < w.Pieces.size(); ++m) {
    if (cursor.Next[m] == w.Low[m])
      continue;
    const TSortRecord& line = (*w.Pieces[m])[cursor.Next[m] - 1];
    if (last == nullptr || RecordBeforeByText(*last, line)) {
      last = &line;
      cursor.In = m;
    }
  }
  --cursor.Next[cursor.In];
  --cursor.Row;
}

bool TOrderedRuns::StillIn(const Windows& w, const Cursor& cursor, size_t base) {
  if (cursor.Row < base || cursor.Next.size() != w.Pieces.size())
    return false;
  for (size_t m = 0; m < w.Pieces.size(); ++m)
    if (cursor.Next[m] < w.Low[m] || cursor.Next[m] > w.High[m])
      return false;
  return true;
}

const TFileEntry& TOrderedRuns::Find(const Windows& w,
                                     size_t row,
                                     size_t share,
                                     size_t base) const {
  // The lines asked for come in runs (the rows drawn, a line and the
  // next): a cursor at the row, or a few lines from it, serves without a
  // search.
  size_t use = cursors_.size();
  for (size_t c = 0; c < cursors_.size() && use == cursors_.size(); ++c) {
    Cursor& cursor = cursors_[c];
    if (cursor.Row == SIZE_MAX || cursor.Changes != shared_.Changes || cursor.Share != share ||
        !StillIn(w, cursor, base))
      continue;
    if (cursor.Row <= row && row - cursor.Row <= kStepsMost) {
      while (cursor.Row < row)
        Step(w, cursor);
      use = c;
    } else if (cursor.Row > row && cursor.Row - row <= kStepsMost) {
      while (cursor.Row > row)
        StepBack(w, cursor);
      use = c;
    }
  }
  if (use == cursors_.size()) {
    use = 1 - lastCursor_;
    Cursor& cursor = cursors_[use];
    if (row - base <= kStepsMost) {
      // Near the first line: from there, a step at a time.
      cursor.Next = w.Low;
      cursor.In = w.Pieces.size();
      PointAtFirst(w, cursor);
      cursor.Row = base;
      while (cursor.Row < row)
        Step(w, cursor);
    } else {
      Seek(w, cursor, row - base);
      cursor.Row = row;
    }
    cursor.Changes = shared_.Changes;
    cursor.Share = share;
  }
  lastCursor_ = use;
  const Cursor& at = cursors_[use];
  return *(*w.Pieces[at.In])[at.Next[at.In]].Entry();
}

const TFileEntry& TOrderedRuns::At(int item) const {
  auto row = static_cast<size_t>(item);
  std::lock_guard<std::mutex> lock(shared_.Mutex);
  if (row < MergedLocked())
    return *static_cast<const TFileEntry*>(merged_->At(item));
  if (!shares_.empty()) {
    // While the end merges: the share the row is in, its lines merged,
    // then the rest of its windows.
    auto after = std::upper_bound(shares_.begin(), shares_.end(), row,
                                  [](size_t r, const Share& s) { return r < s.First; });
    auto p = static_cast<size_t>(after - shares_.begin()) - 1;
    const Share& s = shares_[p];
    size_t r = row - s.First;
    if (r < s.Out)
      return *static_cast<const TFileEntry*>(s.Blocks[r / kBlock][r % kBlock]);
    // A place found stays good while the share merges on: the lines
    // before it that are merged were before it in the windows too.
    Windows w{{mergePieces_.begin(), mergePieces_.end()}, s.Low, s.High};
    return Find(w, r, p, s.Out);
  }
  return Find(ShownLocked(), row, SIZE_MAX, 0);
}

void TOrderedRuns::CopyFrom(const Windows& w, size_t row, size_t count, const TFileEntry** out) {
  if (count == 0)
    return;
  // From the first line asked for, the windows' heads play a tournament.
  Cursor at;
  Seek(w, at, row);
  const size_t k = w.Pieces.size();
  std::vector<TRecordHead> heads(k);
  for (size_t m = 0; m < k; ++m)
    heads[m].Load(*w.Pieces[m], at.Next[m], w.High[m]);
  auto before = TTournament::Rule(
      k, [&heads](size_t m) { return heads[m].done; },
      [&heads](size_t a, size_t b) { return HeadBefore(heads[a], heads[b]); });
  TTournament tournament(k, before);
  for (size_t i = 0; i < count; ++i) {
    size_t m = tournament.Winner();
    *out++ = heads[m].record.Entry();
    heads[m].Load(*w.Pieces[m], ++at.Next[m], w.High[m]);
    tournament.Replay(before);
  }
}

void TOrderedRuns::CopyShown(size_t begin, size_t end, const TFileEntry** out) const {
  std::lock_guard<std::mutex> lock(shared_.Mutex);
  size_t row = begin;
  for (size_t merged = MergedLocked(); row < end && row < merged; ++row)
    *out++ = static_cast<const TFileEntry*>(merged_->At(static_cast<int>(row)));
  if (row >= end)
    return;
  if (!shares_.empty()) {
    // While the end merges: share by share, the lines it has merged, then
    // the rest of its windows.
    auto after = std::upper_bound(shares_.begin(), shares_.end(), row,
                                  [](size_t r, const Share& s) { return r < s.First; });
    for (auto s = after - 1; s != shares_.end() && row < end; ++s) {
      size_t r = row - s->First;
      for (; r < s->Out && row < end; ++r, ++row)
        *out++ = static_cast<const TFileEntry*>(s->Blocks[r / kBlock][r % kBlock]);
      // (Past the last share: not lines of this list.)
      size_t count = r < s->Size ? std::min(end - row, s->Size - r) : 0;
      Windows w{{mergePieces_.begin(), mergePieces_.end()}, s->Low, s->High};
      CopyFrom(w, r - s->Out, count, out);
      out += count;
      row += count;
    }
    return;
  }
  Windows w = ShownLocked();
  size_t shown = MergedLocked();
  for (size_t m = 0; m < w.Pieces.size(); ++m)
    shown += w.High[m] - w.Low[m];
  // Past them: not lines of this list.
  if (row < shown)
    CopyFrom(w, row - MergedLocked(), std::min(end, shown) - row, out);
}

long TOrderedRuns::Locate(const Windows& w,
                          const TFileEntry& entry,
                          size_t share,
                          size_t base) const {
  TSortRecord key = MakeSortRecord(const_cast<TFileEntry*>(&entry));
  std::vector<size_t> next(w.Pieces.size());
  size_t row = 0, in = w.Pieces.size();
  for (size_t m = 0; m < w.Pieces.size(); ++m) {
    next[m] = LowerBound(*w.Pieces[m], w.Low[m], w.High[m], key);
    row += next[m] - w.Low[m];
    if (next[m] < w.High[m] && (*w.Pieces[m])[next[m]].Entry() == &entry)
      in = m;
  }
  if (in == w.Pieces.size())
    return -1;
  // Where it stands is where the next line asked for likely is.
  size_t use = 1 - lastCursor_;
  cursors_[use] = {base + row, in, std::move(next), shared_.Changes, share};
  lastCursor_ = use;
  return static_cast<long>(row);
}

int TOrderedRuns::IndexOf(const TFileEntry& entry) const {
  std::lock_guard<std::mutex> lock(shared_.Mutex);
  // Lines merged stand in EntryBefore's order.
  auto search = [&entry](size_t count, auto at) -> long {
    size_t low = 0, high = count;
    while (low < high) {
      size_t mid = low + (high - low) / 2;
      if (EntryBefore(*at(mid), entry))
        low = mid + 1;
      else
        high = mid;
    }
    return low < count && at(low) == &entry ? static_cast<long>(low) : -1;
  };
  if (size_t merged = MergedLocked(); merged > 0) {
    return static_cast<int>(search(merged, [this](size_t i) {
      return static_cast<const TFileEntry*>(merged_->At(static_cast<int>(i)));
    }));
  }
  if (!shares_.empty()) {
    for (size_t p = 0; p < shares_.size(); ++p) {
      const Share& s = shares_[p];
      long r = search(s.Out, [&s](size_t i) {
        return static_cast<const TFileEntry*>(s.Blocks[i / kBlock][i % kBlock]);
      });
      if (r < 0) {
        Windows w{{mergePieces_.begin(), mergePieces_.end()}, s.Low, s.High};
        if ((r = Locate(w, entry, p, s.Out)) >= 0)
          r += static_cast<long>(s.Out);
      }
      if (r >= 0)
        return static_cast<int>(s.First + static_cast<size_t>(r));
    }
    return -1;
  }
  return static_cast<int>(Locate(ShownLocked(), entry, SIZE_MAX, 0));
}

void TOrderedRuns::SortRests() {
  if (Frozen())
    return;
  for (auto& run : runs_)
    run->SortRest();
}

size_t TOrderedRuns::EndBytes(int runs) {
  // The tournament and the first blocks of the list, which come before
  // the first chunk of each piece has been passed (the merge goes in one
  // share when the heap is short).
  size_t pieces = static_cast<size_t>(std::max(runs, 1)) * kPiecesPerRun;
  return 16 * 1024 + pieces * (TRecordPiece::kChunk * sizeof(void*) + sizeof(TRecordHead) + 64);
}

void TOrderedRuns::CutShares(size_t parts) {
  const size_t k = mergePieces_.size();
  std::vector<TSortRecord> cuts;
  if (parts > 1) {
    // The cuts: quantiles of a sample taken evenly from every piece.
    constexpr size_t kPerPiece = 32;
    std::vector<TSortRecord> sample;
    sample.reserve(k * kPerPiece);
    for (const TRecordPiece* p : mergePieces_)
      for (size_t i = 0; i < kPerPiece && !p->Empty(); ++i)
        sample.push_back((*p)[p->Size() * i / kPerPiece]);
    std::sort(sample.begin(), sample.end(), RecordBeforeByText);
    for (size_t p = 1; p < parts; ++p)
      cuts.push_back(sample[sample.size() * p / parts]);
  }
  std::vector<Share> shares(parts);
  for (Share& share : shares) {
    share.Start.resize(k);
    share.High.resize(k);
  }
  for (size_t m = 0; m < k; ++m) {
    const TRecordPiece& piece = *mergePieces_[m];
    size_t from = 0;
    for (size_t p = 0; p < parts; ++p) {
      size_t to = p + 1 < parts ? LowerBound(piece, from, piece.Size(), cuts[p]) : piece.Size();
      shares[p].Start[m] = from;
      shares[p].High[m] = to;
      from = to;
    }
  }
  size_t first = 0;
  for (Share& share : shares) {
    share.Low = share.Start;
    share.Freed = share.Start;
    share.First = first;
    for (size_t m = 0; m < k; ++m)
      share.Size += share.High[m] - share.Start[m];
    first += share.Size;
  }
  std::lock_guard<std::mutex> lock(shared_.Mutex);
  shares_ = std::move(shares);
  ++shared_.Changes;
}

void TOrderedRuns::MergeShare(Share& share) {
  // Only this thread changes the share's windows: it reads them without
  // the mutex, and takes it to move what it merged.
  const size_t k = mergePieces_.size();
  std::vector<TRecordHead> heads(k);
  std::vector<size_t> taken(k, 0);
  for (size_t m = 0; m < k; ++m)
    heads[m].Load(*mergePieces_[m], share.Low[m], share.High[m]);
  auto before = TTournament::Rule(
      k, [&heads](size_t m) { return heads[m].done; },
      [&heads](size_t a, size_t b) { return HeadBefore(heads[a], heads[b]); });
  TTournament tournament(k, before);
  for (size_t left = share.Size; left > 0 && !abandoned_.load(std::memory_order_relaxed);) {
    size_t made = std::min(kBlock, left);
    std::vector<tv::TObject*> block;
    block.reserve(made);
    while (block.size() < made) {
      size_t w = tournament.Winner();
      block.push_back(heads[w].record.Entry());
      ++taken[w];
      heads[w].Load(*mergePieces_[w], share.Low[w] + taken[w], share.High[w]);
      tournament.Replay(before);
    }
    size_t merged = 0;
    {
      std::lock_guard<std::mutex> lock(shared_.Mutex);
      share.Blocks.push_back(std::move(block));
      share.Out += made;
      merged = share.Out;
      for (size_t m = 0; m < k; ++m) {
        if (taken[m] == 0)
          continue;
        share.Low[m] += taken[m];
        taken[m] = 0;
        // The chunks passed go, but those the share before or after still
        // reads (they go at the end).
        TRecordPiece& piece = *mergePieces_[m];
        piece.FreeWithin(share.Freed[m], share.Low[m]);
        share.Freed[m] = std::max(share.Start[m], piece.ChunkBegin(share.Low[m]));
      }
    }
    // The lines stay where they were: the screen's places at lines not
    // merged yet hold (StillIn).
    left -= made;
    if (watchMerge_)
      watchMerge_(share.First, merged, share.Size);
  }
}

void TOrderedRuns::MergeInto(TFileCollection& list, int shares, const RunTogether& run) {
  size_t total = 0;
  {
    std::lock_guard<std::mutex> lock(shared_.Mutex);
    for (auto& r : runs_)
      r->ForEachShownToTake([&](TRecordPiece& p) {
        mergePieces_.push_back(&p);
        total += p.Size();
      });
  }
  // On a short heap one share gives back records before it takes much.
  size_t parts =
      std::clamp<size_t>(total / shareLeast_, 1, static_cast<size_t>(std::max(shares, 1)));
  auto perShare =
      static_cast<std::int64_t>(mergePieces_.size() * TRecordPiece::kChunk * sizeof(void*));
  if (dos::MemAvail() < 4 * perShare * static_cast<std::int64_t>(parts))
    parts = 1;
  CutShares(parts);
  std::atomic<bool> outOfHeap{false};
  std::vector<std::function<void()>> jobs;
  for (size_t p = 0; p < parts; ++p)
    jobs.emplace_back([this, p, &outOfHeap] {
      try {
        MergeShare(shares_[p]);
      } catch (const std::bad_alloc&) {
        outOfHeap.store(true);
      }
    });
  if (run && parts > 1) {
    run(jobs);
  } else {
    for (auto& job : jobs)
      job();
  }
  {
    std::lock_guard<std::mutex> lock(shared_.Mutex);
    try {
      for (Share& share : shares_)
        for (auto& block : share.Blocks)
          list.AppendBlock(std::move(block));
    } catch (const std::bad_alloc&) {
      outOfHeap.store(true);
    }
    shares_.clear();
    for (TRecordPiece* p : mergePieces_)
      p->PopFront(p->Size());
    mergePieces_.clear();
    merged_ = &list;
    ++shared_.Changes;
  }
  mergedAll_.store(true, std::memory_order_release);
  if (outOfHeap.load())
    throw std::bad_alloc();
}
