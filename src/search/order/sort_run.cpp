#include "search/order/sort_run.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <optional>

#include "dos/heap.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "search/order/tournament.h"
#include "tv/core/block_array.h"

namespace {

// A random-access iterator over a run's chunks, for std::sort.
class RunIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = TSortRecord;
  using difference_type = std::ptrdiff_t;
  using pointer = TSortRecord*;
  using reference = TSortRecord&;

  RunIterator() = default;
  RunIterator(TSortRun* run, difference_type i) : run_(run), i_(i) {}

  reference operator*() const { return (*run_)[static_cast<size_t>(i_)]; }
  pointer operator->() const { return &**this; }
  reference operator[](difference_type n) const { return *(*this + n); }
  RunIterator& operator++() { return ++i_, *this; }
  RunIterator operator++(int) { return {run_, i_++}; }
  RunIterator& operator--() { return --i_, *this; }
  RunIterator operator--(int) { return {run_, i_--}; }
  RunIterator& operator+=(difference_type n) { return i_ += n, *this; }
  RunIterator& operator-=(difference_type n) { return i_ -= n, *this; }
  friend RunIterator operator+(RunIterator it, difference_type n) { return it += n; }
  friend RunIterator operator-(RunIterator it, difference_type n) { return it -= n; }
  friend difference_type operator-(const RunIterator& a, const RunIterator& b) {
    return a.i_ - b.i_;
  }
  friend bool operator==(const RunIterator& a, const RunIterator& b) { return a.i_ == b.i_; }
  friend auto operator<=>(const RunIterator& a, const RunIterator& b) { return a.i_ <=> b.i_; }

 private:
  TSortRun* run_ = nullptr;
  difference_type i_ = 0;
};

using Order = bool (*)(const TSortRecord&, const TSortRecord&);

Order OrderOf(bool ranked) {
  return ranked ? RecordBefore : RecordBeforeByText;
}

constexpr std::uint64_t kLowWord = 0xFFFFFFFF;
// Only a name longer than eight bytes is visited to tell it from the one
// before.
constexpr std::uint64_t kLong = entry_order_detail::kLongName;

constexpr size_t kBlock = static_cast<size_t>(tv::TBlockArray::MaxBlock());
constexpr size_t kFirstBlock = 256;
// Below this many records a second share costs more than it gains.
constexpr size_t kWorthAShare = 1 << 15;
// The merge looks at a stop each time it has placed this many entries.
constexpr size_t kLookEvery = 4096;

}  // namespace

void TSortRun::AddDir(TEntryDir* dir) {
  auto own = static_cast<std::uint32_t>(dirs_.size());
  dirs_.push_back(dir);
  dir->Rank = index_ << kOwnBits | own;
}

void TSortRun::SortTail() {
  if (sorted_ == size_)
    return;
  size_t last = std::min(size_, sorted_ + block_);
  // By the keys as they stand: among equal names, by directory number.
  RunIterator begin(this, static_cast<std::ptrdiff_t>(sorted_));
  RunIterator end(this, static_cast<std::ptrdiff_t>(last));
  SortRecords(begin, end, true);
  // Runs of equal names, for the ranks to reorder later.
  for (size_t i = sorted_ + 1; i < last; ++i) {
    TSortRecord& at = (*this)[i];
    const TSortRecord& before = (*this)[i - 1];
    bool same = at.Prefix == before.Prefix && ((at.Rest ^ before.Rest) & kLong) == 0 &&
                ((at.Rest & kLong) == 0 || at.Entry->Name() == before.Entry->Name());
    if (same)
      at.Rest |= kSameName;
  }
  sorted_ = last;
}

void TSortRun::AddChunk() {
  tv::RoomForOneMore(chunks_);
  chunks_.emplace_back(new TSortRecord[kChunk]);
}

void TSortRun::Clear() {
  chunks_.clear();
  chunks_.shrink_to_fit();
  size_ = 0;
  sorted_ = 0;
  dirs_.clear();
  dirs_.shrink_to_fit();
}

// One thread's share of the merge: where it starts and ends in each
// segment, and the blocks of the list it has made.
struct TFinalSort::Share {
  std::vector<size_t> begin, end;
  // Or, at a stop: the kept lines it copies.
  size_t from = 0, to = 0;
  std::vector<Block> blocks;
  // The heap ran out: the blocks hold the first entries of the share.
  bool failed = false;
};

TFinalSort::TFinalSort(std::vector<TSortRun*> runs)
    : runs_(std::move(runs)), expected_(static_cast<int>(runs_.size())) {
  for (size_t i = 0; i < runs_.size(); ++i)
    runs_[i]->index_ = static_cast<std::uint32_t>(i);
  reserve_ = ::operator new(ReserveBytes(runs_.size()));
}

TFinalSort::~TFinalSort() {
  ::operator delete(reserve_);
}

void TFinalSort::Leave() {
  std::lock_guard<std::mutex> lock(mutex_);
  --expected_;
  next_.notify_all();
}

void TFinalSort::Arrive(int stage, void (TFinalSort::*last)(), bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  ++arrived_[stage];
  while (!passed_[stage]) {
    if (!working_[stage] && arrived_[stage] >= expected_) {
      working_[stage] = true;
      lock.unlock();
      (this->*last)();
      lock.lock();
      passed_[stage] = true;
      next_.notify_all();
      return;
    }
    if (!wait)
      return;
    next_.wait(lock);
  }
}

void TFinalSort::Keep(TKeptLines lines) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Keeping() || Done())
    return;
  keptLines_ = std::move(lines);
  keep_.store(true, std::memory_order_release);
}

void TFinalSort::Run(TSortRun& run) {
  // Each stage is passed by every thread, whether it works or a stop that
  // keeps lines has made the work needless: the stop only grows, and the
  // lines decide once every thread is past the merge.
  // Nothing here allocates: the records are sorted in place, a block at a
  // time (the whole run, when its sorting was deferred).
  while (run.sorted_ < run.size_ && !Keeping())
    run.SortTail();
  Arrive(0, &TFinalSort::RankAll, true);
  RankRecords(run);
  Arrive(1, &TFinalSort::CutShares, true);
  auto nextShare = [this] {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(nextShare_++);
  };
  for (size_t share; !Keeping() && (share = nextShare()) < shares_.size();) {
    if (Merge(shares_[share])) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++merged_;
    }
  }
  Arrive(2, &TFinalSort::Decide, true);
  if (kept_) {
    // Its records are not needed: they go here, beside the others'.
    run.Clear();
    for (size_t share; (share = nextShare()) < shares_.size();)
      Copy(shares_[share]);
  }
  Arrive(3, &TFinalSort::Finished, false);
}

size_t TFinalSort::ReserveBytes(size_t runs) {
  // Should the heap be full once the walk ends, the sort still ranks, cuts
  // and begins its blocks, and places a chunk's worth of entries from
  // every run before it gives back any records.
  return 16 * 1024 + runs * TSortRun::kChunk * sizeof(tv::TObject*);
}

void TFinalSort::RankAll() {
  // What was kept aside pays for the rest of the sort.
  ::operator delete(reserve_);
  reserve_ = nullptr;
  if (Keeping())
    return;
  try {
    size_t count = 0;
    for (TSortRun* run : runs_)
      count += run->dirs_.size();
    std::vector<TEntryDir*> all;
    all.reserve(count);
    for (TSortRun* run : runs_)
      all.insert(all.end(), run->dirs_.begin(), run->dirs_.end());
    RankDirs(all);
    ranked_ = true;
  } catch (const std::bad_alloc&) {
    // Sorted by the texts themselves, which takes no memory.
    outOfMemory_ = true;
    ranked_ = false;
  }
}

void TFinalSort::RankRecords(TSortRun& run) {
  bool ranked = ranked_;
  auto sameName = [ranked](const TSortRecord& a, const TSortRecord& b) {
    return SameNameBefore(a, b, ranked);
  };
  for (size_t begin = 0; begin < run.size_ && !Keeping(); begin += run.block_) {
    size_t end = std::min(run.size_, begin + run.block_);
    // The directory's number becomes its rank (0 when there are none: the
    // texts decide then).
    for (size_t i = begin; i < end; ++i) {
      TSortRecord& r = run[i];
      std::uint32_t rank = 0;
      if (ranked) {
        auto number = static_cast<std::uint32_t>(r.Rest & kLowWord);
        rank = runs_[number >> TSortRun::kOwnBits]
                   ->dirs_[number & ((1u << TSortRun::kOwnBits) - 1)]
                   ->Rank;
      }
      r.Rest = (r.Rest & ~kLowWord) | rank;
    }
    // Only the order within each run of equal names changes.
    for (size_t i = begin; i < end;) {
      size_t last = i + 1;
      while (last < end && (run[last].Rest & kSameName) != 0)
        run[last++].Rest &= ~kSameName;
      if (last - i > 1)
        std::sort(RunIterator(&run, static_cast<std::ptrdiff_t>(i)),
                  RunIterator(&run, static_cast<std::ptrdiff_t>(last)), sameName);
      i = last;
    }
  }
}

void TFinalSort::CutShares() {
  if (Keeping())
    return;
  Order before = OrderOf(ranked_);
  size_t total = 0;
  try {
    for (TSortRun* run : runs_) {
      total += run->size_;
      for (size_t begin = 0; begin < run->size_; begin += run->block_)
        segments_.push_back({run, begin, std::min(run->size_, begin + run->block_)});
    }
  } catch (const std::bad_alloc&) {
    // No room even to cut: nothing is listed, the heap ran out.
    outOfMemory_ = true;
    segments_.clear();
    return;
  }
  size_t parts = std::min<size_t>(static_cast<size_t>(std::max(expected_, 1)),
                                  std::max<size_t>(1, total / kWorthAShare));
  // Each share places a chunk's worth of entries from every segment before
  // it gives back records; with the heap short of that (it ran out in the
  // walk), the merge goes in one share, on what was kept aside.
  auto perShare = static_cast<std::int64_t>(segments_.size() * TSortRun::kChunk * sizeof(void*));
  if (OutOfMemory() || dos::MemAvail() < 4 * perShare * static_cast<std::int64_t>(parts))
    parts = 1;
  try {
    std::vector<TSortRecord> cuts;
    if (parts > 1) {
      // The cuts: quantiles of a sample taken evenly from every segment.
      std::vector<TSortRecord> sample;
      constexpr size_t kPerSegment = 32;
      sample.reserve(segments_.size() * kPerSegment);
      for (const Segment& g : segments_)
        for (size_t i = 0; i < kPerSegment; ++i)
          sample.push_back((*g.run)[g.begin + (g.end - g.begin) * i / kPerSegment]);
      std::sort(sample.begin(), sample.end(), before);
      for (size_t p = 1; p < parts; ++p)
        cuts.push_back(sample[sample.size() * p / parts]);
    }
    shares_.resize(parts);
    for (size_t p = 0; p < parts; ++p) {
      shares_[p].begin.resize(segments_.size());
      shares_[p].end.resize(segments_.size());
    }
    for (size_t s = 0; s < segments_.size(); ++s) {
      const Segment& g = segments_[s];
      RunIterator begin(g.run, static_cast<std::ptrdiff_t>(g.begin));
      RunIterator end(g.run, static_cast<std::ptrdiff_t>(g.end));
      size_t from = g.begin;
      for (size_t p = 0; p < parts; ++p) {
        size_t to = p + 1 < parts
                        ? g.begin + static_cast<size_t>(
                                        std::lower_bound(begin, end, cuts[p], before) - begin)
                        : g.end;
        shares_[p].begin[s] = from;
        shares_[p].end[s] = to;
        from = to;
      }
    }
    cut_ = true;
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
    shares_.clear();
  }
}

bool TFinalSort::Merge(Share& share) {
  bool ranked = ranked_;
  // Each segment's next record, copied out with its name's next bytes, so
  // that choosing the next entry looks at the heads alone and seldom at an
  // entry.
  struct Head {
    TSortRecord record;
    // The name's bytes 8 to 16 and 16 to 24, and its length.
    std::uint64_t second, third;
    size_t size;
    TSortRun* run;
    size_t next, end, from;
    bool done;
    void Load() {
      done = next == end;
      if (done)
        return;
      const TSortRun& r = *run;
      record = r[next];
      std::string_view name = record.Entry->Name();
      second = NamePrefixKey(name, 8);
      third = NamePrefixKey(name, 16);
      size = name.size();
      if (next + 1 < end)
        __builtin_prefetch(r[next + 1].Entry);
    }
  };
  std::vector<Head> heads;
  size_t count = 0;
  try {
    heads.reserve(segments_.size());
    for (size_t s = 0; s < segments_.size(); ++s)
      if (share.begin[s] < share.end[s]) {
        heads.push_back(
            {{}, 0, 0, 0, segments_[s].run, share.begin[s], share.end[s], share.begin[s], false});
        heads.back().Load();
        count += share.end[s] - share.begin[s];
      }
    // The first blocks are smaller, a few more of them.
    share.blocks.reserve((count + kBlock - 1) / kBlock + 4);
  } catch (const std::bad_alloc&) {
    share.failed = true;
    return true;
  }
  auto less = [&](size_t a, size_t b) {
    const Head& x = heads[a];
    const Head& y = heads[b];
    if (x.record.Prefix != y.record.Prefix)
      return x.record.Prefix < y.record.Prefix;
    if (x.second != y.second)
      return x.second < y.second;
    if (x.third != y.third)
      return x.third < y.third;
    // The first 24 bytes agree: a name of 24 bytes or fewer is the other's
    // prefix, or the same name; only longer ones are compared on.
    if (x.size <= 24 || y.size <= 24) {
      if (x.size != y.size)
        return x.size < y.size;
    } else if (int c = x.record.Entry->Name().substr(24).compare(y.record.Entry->Name().substr(24));
               c != 0) {
      return c < 0;
    }
    return SameNameBefore(x.record, y.record, ranked);
  };
  auto before = TTournament::Rule(
      heads.size(), [&heads](size_t m) { return heads[m].done; }, less);
  // A tournament of the heads.
  std::optional<TTournament> tournament;
  try {
    tournament.emplace(heads.size(), before);
  } catch (const std::bad_alloc&) {
    share.failed = true;
    return true;
  }
  Block block;
  while (count > 0 && !heads[tournament->Winner()].done) {
    // A stop that keeps lines makes the rest needless.
    if (count % kLookEvery == 0 && Keeping())
      return false;
    if (block.size() == block.capacity()) {
      try {
        // Blocks grow to their full size, so that a full heap needs little
        // to begin with; the last is no longer than its entries.
        Block next;
        next.reserve(std::min({kBlock, count, std::max(kFirstBlock, 2 * block.size())}));
        if (!block.empty())
          share.blocks.push_back(std::move(block));
        block = std::move(next);
      } catch (const std::bad_alloc&) {
        share.failed = true;
        break;
      }
    }
    Head& head = heads[tournament->Winner()];
    block.push_back(head.record.Entry);
    --count;
    ++head.next;
    // A chunk that lies wholly in this share goes once it has been passed;
    // one shared with the share before goes at the end.
    size_t chunk = (head.next - 1) / TSortRun::kChunk;
    if (head.next % TSortRun::kChunk == 0 && chunk * TSortRun::kChunk >= head.from)
      head.run->chunks_[chunk].reset();
    head.Load();
    // The new record plays its way up against the losers.
    tournament->Replay(before);
  }
  if (!block.empty())
    share.blocks.push_back(std::move(block));  // room reserved above
  return true;
}

void TFinalSort::Decide() {
  // A merge that is whole holds every kept line and more.
  kept_ = Keeping() && !(cut_ && merged_ == shares_.size());
  if (!kept_)
    return;
  // What a merge had placed goes; the kept lines are cut into shares of
  // whole blocks, one for each thread at most.
  shares_.clear();
  nextShare_ = 0;
  size_t count = keptLines_.Count;
  size_t blocks = (count + kBlock - 1) / kBlock;
  size_t parts = std::min(blocks, static_cast<size_t>(std::max(expected_, 1)));
  try {
    shares_.resize(parts);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
    return;
  }
  for (size_t p = 0; p < parts; ++p) {
    shares_[p].from = std::min(count, blocks * p / parts * kBlock);
    shares_[p].to = std::min(count, blocks * (p + 1) / parts * kBlock);
  }
}

void TFinalSort::Copy(Share& share) {
  // The blocks first, then the share's lines into them at once: finding
  // where a line stands costs more than copying it.
  std::vector<tv::TObject**> into;
  try {
    size_t count = share.to - share.from;
    share.blocks.reserve((count + kBlock - 1) / kBlock);
    into.reserve(share.blocks.capacity());
    for (size_t at = 0; at < count; at += kBlock) {
      share.blocks.emplace_back(std::min(kBlock, count - at));
      into.push_back(share.blocks.back().data());
    }
  } catch (const std::bad_alloc&) {
    share.blocks.clear();
    share.failed = true;
    return;
  }
  keptLines_.Put(share.from, share.to, kBlock, into.data());
}

void TFinalSort::Finished() {
  for (TSortRun* run : runs_)
    run->Clear();
  segments_.clear();
  // The kept lines' hold goes here, not on the thread that takes the list.
  TKeptLines lines;
  std::lock_guard<std::mutex> lock(mutex_);
  lines = std::move(keptLines_);
  keptLines_ = {};
  done_.store(true, std::memory_order_release);
}

void TFinalSort::TakeInto(TFileCollection& list) {
  for (Share& share : shares_) {
    for (Block& block : share.blocks) {
      try {
        list.AppendBlock(std::move(block));
      } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
        shares_.clear();
        return;
      }
    }
    if (share.failed) {
      outOfMemory_ = true;
      break;
    }
  }
  shares_.clear();
}
