#include "search/live_list.h"

#include <time.h>

#include <algorithm>
#include <new>
#include <utility>

#include "search/entry_order.h"
#include "search/file_entry.h"

namespace {

using Clock = std::chrono::steady_clock;

// The list is merged at most this often...
constexpr auto kEvery = std::chrono::milliseconds(200);
// ...and, once merging takes longer, waits this many times a merge's time
// before the next: merging then costs at most a tenth of one thread.
constexpr int kWaitPerMerge = 9;
// Records sorted or merged in one step, between looks at a stop.
constexpr size_t kBlock = 1 << 14;

// The processor time this thread has used.
Clock::duration ThreadTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(now.tv_sec) +
                                                     std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace

TLiveList::TLiveList() : every_(kEvery) {}

TLiveList::~TLiveList() {
  Stop();
  if (thread_.joinable())
    thread_.join();
}

void TLiveList::Stop() {
  stopping_.store(true, std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(mutex_);
  stop_ = true;
  wake_.notify_all();
}

void TLiveList::Start() {
  thread_ = std::thread([this] { Run(); });
}

TLiveList::Record TLiveList::MakeRecord(TFileEntry* entry) {
  std::string_view name = entry->Name();
  return {NamePrefixKey(name), NamePrefixKey(name, 8), entry};
}

bool TLiveList::Before(const Record& a, const Record& b) {
  if (a.Prefix != b.Prefix)
    return a.Prefix < b.Prefix;
  if (a.Prefix2 != b.Prefix2)
    return a.Prefix2 < b.Prefix2;
  return EntryBefore(*a.Entry, *b.Entry);
}

void TLiveList::Add(std::span<TFileEntry* const> entries) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (behind_)
    return;
  try {
    pending_.insert(pending_.end(), entries.begin(), entries.end());
  } catch (const std::bad_alloc&) {
    behind_ = true;
    pending_ = {};
  }
}

bool TLiveList::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stop_ || version_ == shownVersion_)
    return false;
  // The one shown until now is freed on the merging thread; one that the
  // merging thread has not freed yet is simply given up here.
  retired_ = std::move(shown_);
  shown_ = published_;
  shownVersion_ = version_;
  return true;
}

int TLiveList::IndexOf(const TFileEntry& entry) const {
  if (!shown_)
    return -1;
  Record key = MakeRecord(const_cast<TFileEntry*>(&entry));
  auto at = std::lower_bound(shown_->begin(), shown_->end(), key, Before);
  if (at == shown_->end() || at->Entry != &entry)
    return -1;
  return static_cast<int>(at - shown_->begin());
}

TKeptLines TLiveList::Kept() const {
  if (!shown_ || shown_->empty())
    return {};
  // The lines stay while the stop copies them, whatever happens here.
  return {shown_->size(), [shown = shown_](size_t begin, size_t end, tv::TObject** out) {
            for (size_t i = begin; i < end; ++i)
              *out++ = (*shown)[i].Entry;
          }};
}

bool TLiveList::Behind() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return behind_;
}

void TLiveList::Run() {
  std::vector<TFileEntry*> batch;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    wake_.wait_for(lock, every_, [this] { return stop_; });
    if (stop_)
      break;
    std::shared_ptr<const Lines> retired = std::move(retired_);
    batch.swap(pending_);
    pending_.clear();
    lock.unlock();
    // A list no one holds any more is the next one's room: no fresh pages
    // to fault in for every merge.
    if (retired && retired.use_count() == 1)
      spare_ = std::const_pointer_cast<Lines>(std::move(retired));
    retired.reset();
    if (!batch.empty()) {
      // What merging costs is this thread's own time, not the time others
      // take from it on a busy machine.
      Clock::duration start = ThreadTime();
      if (!Merge(batch))
        break;
      every_ = std::max<Clock::duration>(kEvery, kWaitPerMerge * (ThreadTime() - start));
    }
    batch.clear();
    lock.lock();
  }
  // Its lists go on this thread as it ends, not on the screen's.
  if (!lock.owns_lock())
    lock.lock();
  std::shared_ptr<const Lines> published = std::move(published_);
  std::shared_ptr<const Lines> retired = std::move(retired_);
  std::vector<TFileEntry*> pending = std::move(pending_);
  lock.unlock();
  last_.reset();
  spare_.reset();
  fresh_ = {};
  scratch_ = {};
}

bool TLiveList::Merge(std::vector<TFileEntry*>& batch) {
  auto stopping = [this] { return stopping_.load(std::memory_order_relaxed); };
  try {
    Lines& fresh = fresh_;
    fresh.clear();
    fresh.reserve(batch.size());
    for (TFileEntry* entry : batch)
      fresh.push_back(MakeRecord(entry));
    // Sorted in blocks, then the blocks merged pairwise into the scratch
    // list and back, each a short step, so that a stop is seen soon.
    const size_t n = fresh.size();
    for (size_t at = 0; at < n; at += kBlock) {
      if (stopping())
        return false;
      std::sort(fresh.begin() + at, fresh.begin() + std::min(n, at + kBlock), Before);
    }
    if (n > kBlock)
      scratch_.resize(n);
    for (size_t width = kBlock; width < n; width *= 2) {
      for (size_t at = 0; at < n; at += 2 * width) {
        if (stopping())
          return false;
        size_t mid = std::min(n, at + width), end = std::min(n, at + 2 * width);
        std::merge(fresh.begin() + at, fresh.begin() + mid, fresh.begin() + mid,
                   fresh.begin() + end, scratch_.begin() + at, Before);
      }
      fresh.swap(scratch_);
    }
    std::shared_ptr<Lines> next = spare_ ? std::move(spare_) : std::make_shared<Lines>();
    next->clear();
    next->reserve((last_ ? last_->size() : 0) + n);
    auto a = last_ ? last_->begin() : fresh.end(), aEnd = last_ ? last_->end() : fresh.end();
    auto b = fresh.begin();
    for (size_t made = 0; a != aEnd || b != fresh.end(); ++made) {
      if (made % kBlock == 0 && stopping())
        return false;
      if (b == fresh.end() || (a != aEnd && !Before(*b, *a)))
        next->push_back(*a++);
      else
        next->push_back(*b++);
    }
    last_ = next;
    std::lock_guard<std::mutex> lock(mutex_);
    published_ = std::move(next);
    ++version_;
  } catch (const std::bad_alloc&) {
    // No room for a bigger list: the one shown stays, and grows no more.
    std::lock_guard<std::mutex> lock(mutex_);
    behind_ = true;
    pending_ = {};
  }
  return true;
}
