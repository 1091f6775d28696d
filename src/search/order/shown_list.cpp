#include "search/order/shown_list.h"

#include <algorithm>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "search/order/file_entry.h"
#include "search/order/list_order.h"
#include "search/query/name_filter.h"

namespace {

// Lines copied from the base, or filtered, between two looks at a stop.
constexpr size_t kStep = 4096;
// Lines filtered by one thread at least: fewer are not worth a thread.
constexpr size_t kLinesPerThread = 65536;
constexpr unsigned kMostThreads = 16;

using TLines = std::vector<const TFileEntry*>;

bool Stopped(const std::atomic<bool>& stop) {
  return stop.load(std::memory_order_relaxed);
}

// Lines [from, to) of `lines` that pass `filter`, into `out`.
void FilterPart(const TLines& lines,
                size_t from,
                size_t to,
                const TNameFilter& filter,
                const std::atomic<bool>& stop,
                TLines& out) {
  for (size_t i = from; i < to; i += kStep) {
    if (Stopped(stop))
      return;
    size_t end = std::min(to, i + kStep);
    // The entries lie all over the heap: each is fetched a few ahead.
    constexpr size_t kAhead = 8;
    for (size_t k = i; k < end; ++k) {
      if (k + kAhead < to)
        __builtin_prefetch(lines[k + kAhead]);
      if (filter.Matches(lines[k]->Name()))
        out.push_back(lines[k]);
    }
  }
}

// The lines of `lines` that pass `filter`, in their order: the lines in
// parts, the first on this thread, the others on `pool` (or here too where
// it has no thread for them). Throws std::bad_alloc.
TLines Filtered(const TLines& lines,
                const TNameFilter& filter,
                const std::atomic<bool>& stop,
                TThreadPool* pool) {
  const size_t n = lines.size();
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  auto parts = static_cast<size_t>(std::min({cores, kMostThreads}));
  parts = pool == nullptr ? 1 : std::clamp<size_t>(n / kLinesPerThread, 1, parts);
  std::vector<TLines> found(parts);
  std::vector<char> failed(parts, 0);
  auto part = [&](size_t p) {
    try {
      FilterPart(lines, n * p / parts, n * (p + 1) / parts, filter, stop, found[p]);
    } catch (const std::bad_alloc&) {
      failed[p] = 1;
    }
  };
  {
    // Waited for as the block ends.
    std::optional<TPoolJobs> group;
    size_t p = 1;
    if (parts > 1) {
      group.emplace(*pool);
      // The closure holds a reference and a number: no room of its own.
      for (; p < parts && group->Run([&part, p] { part(p); }); ++p) {
      }
    }
    part(0);
    for (size_t q = p; q < parts; ++q)
      part(q);  // no more threads: this one takes the parts left
  }
  if (std::find(failed.begin(), failed.end(), 1) != failed.end())
    throw std::bad_alloc();
  size_t total = 0;
  for (const TLines& f : found)
    total += f.size();
  TLines all;
  all.reserve(total);
  for (const TLines& f : found)
    all.insert(all.end(), f.begin(), f.end());
  return all;
}

}  // namespace

TShownList::TShownList(TThreadPool* pool, size_t atOnceMost)
    : atOnceMost_(atOnceMost), pool_(pool) {
  if (pool_ != nullptr)
    jobs_ = std::make_unique<TPoolJobs>(*pool_);
}

TShownList::~TShownList() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    stop_ = true;
    next_.reset();
  }
  changed_.notify_all();
  if (jobs_)
    jobs_->Wait();
}

void TShownList::SetOrder(TListOrder order) {
  if (order == order_)
    return;
  order_ = order;
  Apply(true);
}

void TShownList::SetFilter(std::string typed) {
  if (typed == filter_)
    return;
  filter_ = std::move(typed);
  Apply(true);
}

void TShownList::Rebase(TBase base) {
  base_ = std::move(base);
  ++baseSerial_;
  if (AsBaseAsked() && view_ == nullptr)
    return;
  Apply(false);
}

void TShownList::Drop() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    next_.reset();
    done_.reset();
    if (busy_)
      stop_ = true;
    changed_.wait(lock, [&] { return !busy_; });
    kept_ = {};
  }
  Unschedule();
  base_ = {};
  ++baseSerial_;
  // Nothing is left to show until the next base; an empty view needs no
  // room of its own.
  static const TLines kNone;
  view_ = AsBaseAsked() ? nullptr : std::shared_ptr<const TLines>(std::shared_ptr<void>(), &kNone);
  viewOrder_ = order_;
  viewFilter_ = filter_;
}

void TShownList::Apply(bool replace) {
  if (AsBaseAsked()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      next_.reset();
      done_.reset();
      if (busy_)
        stop_ = true;
    }
    bool changed = view_ != nullptr;
    view_.reset();
    viewOrder_ = order_;
    viewFilter_ = filter_;
    if (changed)
      Tell(false);
    return;
  }
  TWork work{baseSerial_, base_, order_, filter_};
  if (base_.Count > atOnceMost_ && jobs_) {
    try {
      Schedule();
    } catch (const std::bad_alloc&) {
      // Not served: Wait and the next Apply still take the result.
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (replace) {
      done_.reset();
      if (busy_)
        stop_ = true;
    }
    // The job looks for it only once this lock is let go.
    if (StartWork()) {
      next_ = std::move(work);
      changed_.notify_all();
      return;
    }
    // No thread to be had: the screen's thread does it.
  }
  {
    // Nothing made beside for an older order or base shows after this.
    std::lock_guard<std::mutex> lock(mutex_);
    next_.reset();
    done_.reset();
    if (busy_)
      stop_ = true;
  }
  static const std::atomic<bool> kNever{false};
  TResult result{order_, filter_, nullptr};
  try {
    result.Lines = Make(work, kNever, nullptr, nullptr);
  } catch (const std::bad_alloc&) {
    result.Lines = nullptr;
  }
  Take(std::move(result));
}

bool TShownList::StartWork() {
  if (working_)
    return true;
  if (!jobs_ || !jobs_->Run([this] { Work(); }))
    return false;
  working_ = true;
  return true;
}

std::shared_ptr<const TShownList::TLines> TShownList::Make(const TWork& work,
                                                           const std::atomic<bool>& stop,
                                                           TOrdered* kept,
                                                           TThreadPool* pool) {
  std::shared_ptr<const TLines> ordered;
  if (kept != nullptr && kept->Lines && kept->BaseSerial == work.BaseSerial &&
      kept->Order == work.Order) {
    ordered = kept->Lines;
  } else {
    if (kept != nullptr)
      *kept = {};
    TLines lines(work.Base.Count);
    for (size_t i = 0; i < lines.size(); i += kStep * 16) {
      if (Stopped(stop))
        return nullptr;
      size_t end = std::min(lines.size(), i + kStep * 16);
      work.Base.Copy(i, end, lines.data() + i);
    }
    if (work.Order != TListOrder::Name)
      lines = OrderedLines(std::move(lines), work.Order, &stop);
    if (Stopped(stop))
      return nullptr;
    ordered = std::make_shared<const TLines>(std::move(lines));
    if (kept != nullptr)
      *kept = {work.BaseSerial, work.Order, ordered, {}, nullptr};
  }
  TNameFilter filter(work.Filter);
  if (filter.Empty())
    return ordered;
  // Every line the filter passes is among those a filter it narrows passed.
  const TLines* from = ordered.get();
  if (kept != nullptr && kept->Filtered && filter.Narrows(TNameFilter(kept->Filter)))
    from = kept->Filtered.get();
  auto shown = std::make_shared<const TLines>(Filtered(*from, filter, stop, pool));
  if (Stopped(stop))
    return nullptr;
  if (kept != nullptr) {
    kept->Filter = work.Filter;
    kept->Filtered = shown;
  }
  return shown;
}

void TShownList::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (quit_ || (!next_.has_value() && !retired_)) {
      // Nothing left: the next piece of work starts a job again.
      working_ = false;
      changed_.notify_all();
      return;
    }
    if (retired_) {
      std::shared_ptr<const TLines> retired = std::move(retired_);
      lock.unlock();
      retired.reset();
      lock.lock();
      continue;
    }
    TWork work = std::move(*next_);
    next_.reset();
    busy_ = true;
    stop_ = false;
    lock.unlock();
    TResult result{work.Order, work.Filter, nullptr};
    try {
      result.Lines = Make(work, stop_, &kept_, pool_);
    } catch (const std::bad_alloc&) {
      result.Lines = nullptr;
      kept_ = {};
    }
    work = {};
    lock.lock();
    busy_ = false;
    if (!stop_)
      done_ = std::move(result);
    changed_.notify_all();
  }
}

void TShownList::Take(TResult result) {
  // Made for an order or filter no longer asked for: it never shows.
  if (result.Order != order_ || result.Filter != filter_)
    return;
  if (!result.Lines) {
    // A new order or filter that finds no room leaves the one shown. One
    // shown that finds no room for the grown base gives way to the base's
    // own lines, so that no line is hidden for want of memory.
    bool grown = view_ != nullptr && viewOrder_ == order_ && viewFilter_ == filter_;
    if (grown) {
      view_.reset();
      viewOrder_ = TListOrder::Name;
      viewFilter_.clear();
    }
    order_ = viewOrder_;
    filter_ = viewFilter_;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      next_.reset();
    }
    Tell(true);
    return;
  }
  std::shared_ptr<const TLines> old = std::exchange(view_, std::move(result.Lines));
  // Long lines shown before are freed beside the screen's thread.
  if (old && old->size() > atOnceMost_) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (StartWork())
      retired_ = std::move(old);
  }
  viewOrder_ = order_;
  viewFilter_ = filter_;
  Tell(false);
}

void TShownList::Tell(bool noRoom) {
  if (OnShown)
    OnShown(noRoom);
}

bool TShownList::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_ || next_.has_value() || done_.has_value();
}

void TShownList::Wait() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !busy_ && !next_.has_value(); });
  }
  Serve();
}

bool TShownList::Serve() {
  std::optional<TResult> result;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    result.swap(done_);
  }
  if (result)
    Take(std::move(*result));
  return Pending();
}

int TShownList::Count() const {
  return view_ ? static_cast<int>(view_->size()) : 0;
}

const TFileEntry& TShownList::At(int item) const {
  return *(*view_)[static_cast<size_t>(item)];
}

int TShownList::IndexOf(const TFileEntry& entry) const {
  if (!view_)
    return -1;
  // The lines stand in ShownBefore's order; lines that it holds equal to
  // `entry` are looked at one by one.
  const TLines& lines = *view_;
  TListOrder order = viewOrder_;
  auto at = std::lower_bound(lines.begin(), lines.end(), &entry,
                             [order](const TFileEntry* line, const TFileEntry* sought) {
                               return ShownBefore(order, *line, *sought);
                             });
  for (; at != lines.end() && !ShownBefore(order, entry, **at); ++at)
    if (*at == &entry)
      return static_cast<int>(at - lines.begin());
  return -1;
}
