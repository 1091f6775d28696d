#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "search/entry_order.h"

class TFileCollection;

// The sort records one thread collects, in chunks of fixed size so that
// growing never copies them and the whole run can still be sorted in
// place. Each walker thread sorts its own run; MergeRuns then takes the
// runs' heads in order into the list, giving each chunk back as soon as
// it has been passed.
class TSortRun {
 public:
  static constexpr size_t kChunk = 256;

  // Throws std::bad_alloc when the heap has no room for another chunk;
  // the records already pushed stay.
  void Push(const TSortRecord& record) {
    if (size_ % kChunk == 0)
      AddChunk();
    chunks_[size_ / kChunk][size_ % kChunk] = record;
    ++size_;
  }
  size_t Size() const { return size_; }
  TSortRecord& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }

  // Sorts the run by RecordBefore.
  void Sort();

 private:
  friend void MergeRuns(std::vector<TSortRun*>& runs, TFileCollection& list);
  friend void MergeRunsInParallel(std::vector<TSortRun*>& runs, TFileCollection& list, int threads);
  void AddChunk();

  std::vector<std::unique_ptr<TSortRecord[]>> chunks_;
  size_t size_ = 0;
};

// Appends the entries of all (sorted) runs to `list` in RecordBefore
// order, emptying the runs. Should the heap run out, the list keeps the
// entries appended until then, the first in order, and it throws.
void MergeRuns(std::vector<TSortRun*>& runs, TFileCollection& list);

// The same on up to `threads` threads: the runs are cut at common keys into
// ranges that are merged side by side into whole blocks of the list. It
// needs the list's pointers on top of the runs (they are given back only at
// the end), so when that memory is not there it falls back to MergeRuns.
void MergeRunsInParallel(std::vector<TSortRun*>& runs, TFileCollection& list, int threads);
