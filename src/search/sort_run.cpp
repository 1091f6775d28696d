#include "search/sort_run.h"

#include <algorithm>
#include <iterator>

#include "search/file_collection.h"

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
  friend RunIterator operator+(difference_type n, RunIterator it) { return it += n; }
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

}  // namespace

void TSortRun::AddChunk() {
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
  for (TSortRun* run : runs)
    if (run->size_ > 0)
      heads.push_back({run, 0});
  // A heap of the runs by their next record: the smallest on top.
  auto after = [](const Head& a, const Head& b) {
    return RecordBefore((*b.run)[b.next], (*a.run)[a.next]);
  };
  std::make_heap(heads.begin(), heads.end(), after);
  auto release = [](TSortRun& run) {
    run.chunks_.clear();
    run.size_ = 0;
  };
  while (!heads.empty()) {
    std::pop_heap(heads.begin(), heads.end(), after);
    Head& head = heads.back();
    TSortRun& run = *head.run;
    try {
      list.Append(run[head.next].Entry);
    } catch (...) {
      for (Head& h : heads)
        release(*h.run);
      throw;
    }
    ++head.next;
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
