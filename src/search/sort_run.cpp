/*
 * Sorts each thread's records in place and merges the sorted runs into the list. Every run must be
 * sorted before either merge, as both compare only the next record of each run. The parallel merge
 * cuts the key range into parts, merges each part into blocks of its own and appends these in part
 * order. Until it appends, it leaves the runs unchanged, so it can still fall back on MergeRuns
 * when memory runs out.
 */
#include "search/sort_run.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>
#include <thread>

#include "search/file_collection.h"
#include "search/file_entry.h"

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

  // The index is split into chunk and place: record 600 is place 88 of chunk 2.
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
    // Only positions count here and in the comparisons, so iterators of two different runs must
    // not be mixed.
    return a.i_ - b.i_;
  }
  friend bool operator==(const RunIterator& a, const RunIterator& b) { return a.i_ == b.i_; }
  friend auto operator<=>(const RunIterator& a, const RunIterator& b) { return a.i_ <=> b.i_; }

 private:
  TSortRun* run_ = nullptr;
  difference_type i_ = 0;
};

}  // namespace

void TSortRun::AddChunk() {
  // Room in the vector comes first: if it had to grow after the new, a failure there would leak
  // the chunk.
  chunks_.reserve(chunks_.size() + 1);
  chunks_.emplace_back(new TSortRecord[kChunk]);
}

void TSortRun::Sort() {
  auto n = static_cast<std::ptrdiff_t>(size_);
  std::sort(RunIterator(this, 0), RunIterator(this, n), RecordBefore);
}

void MergeRuns(std::vector<TSortRun*>& runs, TFileCollection& list) {
  struct Head {
    TSortRun* run;
    size_t next;
  };
  std::vector<Head> heads;
  heads.reserve(runs.size());
  // Empty runs stay out, because the heap's comparison reads each run's next record.
  for (TSortRun* run : runs)
    if (run->size_ > 0)
      heads.push_back({run, 0});
  // A heap of the runs by their next record: the smallest on top.
  auto after = [](const Head& a, const Head& b) {
    // The arguments are swapped because the standard heap keeps the largest on top.
    return RecordBefore((*b.run)[b.next], (*a.run)[a.next]);
  };
  std::make_heap(heads.begin(), heads.end(), after);
  auto release = [](TSortRun& run) {
    run.chunks_.clear();
    run.size_ = 0;
  };
  while (!heads.empty()) {
    // Moves the run with the smallest record to the back, where its position can change without
    // disturbing the heap of the others.
    std::pop_heap(heads.begin(), heads.end(), after);
    Head& head = heads.back();
    TSortRun& run = *head.run;
    try {
      list.Append(run[head.next].Entry);
    } catch (...) {
      // The records are given up, but the list keeps what was appended before the failure.
      for (Head& h : heads)
        release(*h.run);
      throw;
    }
    ++head.next;
    // Once next reaches 256, chunk 0 has been read to its end and is freed: 256 / 256 - 1 = 0.
    if (head.next % TSortRun::kChunk == 0)
      run.chunks_[head.next / TSortRun::kChunk - 1].reset();
    if (head.next == run.size_) {
      release(run);
      heads.pop_back();
    } else {
      std::push_heap(heads.begin(), heads.end(), after);
    }
  }
}

void MergeRunsInParallel(std::vector<TSortRun*>& runs, TFileCollection& list, int threads) {
  size_t total = 0;
  for (TSortRun* run : runs)
    total += run->size_;
  // A small list is merged at once; so is one that finds no room.
  constexpr size_t kWorthIt = 1 << 15;
  // With 8 threads and 100000 records, 100000 / 32768 allows 3 parts; below 65536 records the
  // plain merge does it all. A thread count under 1 is taken as 1.
  size_t parts = std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), total / kWorthIt);
  if (parts < 2) {
    MergeRuns(runs, list);
    return;
  }
  using Block = std::vector<tv::TObject*>;
  std::vector<std::vector<Block>> outputs;
  std::vector<TSortRecord> cuts;
  std::vector<std::vector<size_t>> bounds;  // [part][run]: where each part starts
  try {
    // The cuts: quantiles of a sample taken evenly from every run.
    std::vector<TSortRecord> sample;
    constexpr size_t kPerRun = 64;
    sample.reserve(runs.size() * kPerRun);
    for (TSortRun* run : runs)
      for (size_t i = 0; i < kPerRun && run->size_ > 0; ++i)
        sample.push_back((*run)[run->size_ * i / kPerRun]);
    std::sort(sample.begin(), sample.end(), RecordBefore);
    for (size_t p = 1; p < parts; ++p)
      cuts.push_back(sample[sample.size() * p / parts]);
    bounds.assign(parts + 1, std::vector<size_t>(runs.size(), 0));
    for (size_t r = 0; r < runs.size(); ++r) {
      TSortRun* run = runs[r];
      RunIterator begin(run, 0), end(run, static_cast<std::ptrdiff_t>(run->size_));
      for (size_t p = 1; p < parts; ++p)
        bounds[p][r] =
            static_cast<size_t>(std::lower_bound(begin, end, cuts[p - 1], RecordBefore) - begin);
      bounds[parts][r] = run->size_;
    }
    outputs.resize(parts);
  } catch (const std::bad_alloc&) {
    // Nothing has been taken from the runs yet, so the plain merge can start from the beginning.
    MergeRuns(runs, list);
    return;
  }

  std::atomic<bool> failed{false};
  // Runs on several threads without a lock: it only reads the runs and bounds, and writes to no
  // output but outputs[p].
  auto merge = [&](size_t p) {
    try {
      struct Head {
        TSortRun* run;
        size_t next, end;
      };
      std::vector<Head> heads;
      for (size_t r = 0; r < runs.size(); ++r)
        if (bounds[p][r] < bounds[p + 1][r])
          heads.push_back({runs[r], bounds[p][r], bounds[p + 1][r]});
      auto after = [](const Head& a, const Head& b) {
        return RecordBefore((*b.run)[b.next], (*a.run)[a.next]);
      };
      std::make_heap(heads.begin(), heads.end(), after);
      Block block;
      block.reserve(tv::TBlockArray::MaxBlock());
      // Looks at failed for each record, so that all parts stop soon after one runs out of memory.
      while (!heads.empty() && !failed) {
        std::pop_heap(heads.begin(), heads.end(), after);
        Head& head = heads.back();
        block.push_back((*head.run)[head.next].Entry);
        if (block.size() == static_cast<size_t>(tv::TBlockArray::MaxBlock())) {
          outputs[p].push_back(std::move(block));
          block = Block();
          block.reserve(tv::TBlockArray::MaxBlock());
        }
        if (++head.next == head.end)
          heads.pop_back();
        else
          std::push_heap(heads.begin(), heads.end(), after);
      }
      if (!block.empty())
        outputs[p].push_back(std::move(block));
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  };
  std::vector<std::thread> helpers;
  for (size_t p = 1; p < parts; ++p) {
    try {
      helpers.emplace_back(merge, p);
    } catch (...) {
      merge(p);  // no thread to spare: merged here
    }
  }
  merge(0);
  // The helpers use this function's locals, and outputs and failed are final only after the last
  // join.
  for (std::thread& helper : helpers)
    helper.join();
  if (failed) {
    // The blocks are freed first to give the plain merge room; the runs are still whole.
    outputs.clear();
    MergeRuns(runs, list);
    return;
  }
  try {
    for (std::vector<Block>& part : outputs)
      for (Block& block : part)
        list.AppendBlock(std::move(block));
  } catch (const std::bad_alloc&) {
    // The list holds the blocks appended so far, the first in order.
    for (TSortRun* run : runs) {
      // No falling back from here: a second merge would add the entries already appended once
      // more.
      run->chunks_.clear();
      run->size_ = 0;
    }
    throw;
  }
  for (TSortRun* run : runs) {
    run->chunks_.clear();
    run->size_ = 0;
  }
}
