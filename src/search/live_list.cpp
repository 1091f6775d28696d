#include "search/live_list.h"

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

}  // namespace

TLiveList::TLiveList() : every_(kEvery) {}

TLiveList::~TLiveList() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    wake_.notify_all();
  }
  if (thread_.joinable())
    thread_.join();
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
  if (version_ == shownVersion_)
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
    retired.reset();
    if (!batch.empty()) {
      Clock::time_point start = Clock::now();
      Merge(batch);
      every_ = std::max<Clock::duration>(kEvery, kWaitPerMerge * (Clock::now() - start));
    }
    batch.clear();
    lock.lock();
  }
}

void TLiveList::Merge(std::vector<TFileEntry*>& batch) {
  try {
    Lines fresh;
    fresh.reserve(batch.size());
    for (TFileEntry* entry : batch)
      fresh.push_back(MakeRecord(entry));
    std::sort(fresh.begin(), fresh.end(), Before);
    auto next = std::make_shared<Lines>();
    size_t before = last_ ? last_->size() : 0;
    next->reserve(before + fresh.size());
    if (last_)
      std::merge(last_->begin(), last_->end(), fresh.begin(), fresh.end(),
                 std::back_inserter(*next), Before);
    else
      next->assign(fresh.begin(), fresh.end());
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
}
