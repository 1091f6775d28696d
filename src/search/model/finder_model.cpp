#include "search/model/finder_model.h"

#include <algorithm>
#include <new>
#include <utility>

#include "search/model/background_free.h"
#include "search/order/entry_order.h"
#include "search/order/file_entry.h"

namespace {

using Clock = std::chrono::steady_clock;

// A search that ends this soon tells no progress: its end is all there is.
constexpr auto kQuiet = std::chrono::milliseconds(100);
// Progress is told at most this often.
constexpr auto kProgressEvery = std::chrono::milliseconds(250);
// How long one look at a running walk waits for it to end.
constexpr int kWaitMs = 50;

}  // namespace

TFinderModel::TFinderModel(TParallelWalk::Options options) : options_(std::move(options)) {
  shown_.OnShown = [this](bool noRoom) {
    shownNoRoom_ = noRoom;
    if (holdShown_)
      heldShown_ = true;
    else
      Tell(kShown);
  };
}

TFinderModel::~TFinderModel() {
  // Nobody watches any more: the walk stops, and the search goes back to
  // the directory it started in.
  watchers_.clear();
  Drop();
}

void TFinderModel::Watch(TWatcher* watcher) {
  if (std::find(watchers_.begin(), watchers_.end(), watcher) == watchers_.end())
    watchers_.push_back(watcher);
}

void TFinderModel::Unwatch(TWatcher* watcher) {
  watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), watcher), watchers_.end());
}

void TFinderModel::Tell(unsigned what) {
  // A copy: a watcher may leave while it is told.
  std::vector<TWatcher*> watchers = watchers_;
  for (TWatcher* watcher : watchers)
    if (std::find(watchers_.begin(), watchers_.end(), watcher) != watchers_.end())
      watcher->FinderChanged(what);
}

void TFinderModel::Drop() {
  // Nothing shown may point at the entries that go.
  shown_.Drop();
  std::unique_ptr<TFileCollection> list = std::move(list_);
  if (search_) {
    // Nothing of it is kept, so nothing is sorted.
    search_->Stop(TKeptLines{});
    list = search_->Finish().Files;
    search_.reset();
  }
  keeping_ = false;
  // Beside the screen's thread when large; the live list goes first, while
  // the entries it points at are still there.
  FreeInBackground(std::move(live_), std::move(list));
  Unschedule();
}

void TFinderModel::Search(const std::string& mask) {
  Drop();
  ++generation_;
  problems_ = TSearchProblems();
  noMemory_ = false;
  searchDir_.clear();
  pattern_.clear();
  mask_ = mask;
  state_ = TState::Running;
  started_ = Clock::now();
  nextProgress_ = started_ + kQuiet;
  found_ = 0;

  auto search = std::make_unique<TFileSearch>(mask, options_);
  search->SetSearchOptions(searchOptions_);
  if (!search->Begin()) {
    noMemory_ = true;
    state_ = TState::Empty;
    Tell(kEnded);
    return;
  }
  search_ = std::move(search);
  if (search_->Entered()) {
    try {
      searchDir_ = search_->SearchDir();
      pattern_ = search_->Pattern();
      Tell(kDirEntered);
      StartLive();
      search_->Start();
      Schedule();
    } catch (const std::bad_alloc&) {
      search_->OutOfMemory();
    }
  }
  // Nothing to walk, or no room to be served: it ends here.
  if (!Scheduled())
    Wait();
}

void TFinderModel::StartLive() {
  try {
    live_ = std::make_unique<TLiveList>();
    live_->Start();
    TLiveList* live = live_.get();
    search_->OnFresh(
        [live](int thread, std::span<TFileEntry* const> entries) { live->Add(entries, thread); });
    // On one processor the live list's order is the list's: one sort only.
    search_->OnWalked([live](std::uint64_t found, const std::atomic<bool>& stop) {
      return live->Whole(found, stop);
    });
  } catch (...) {
    // No thread or no memory for it: the list shows at the end only.
    live_.reset();
  }
}

void TFinderModel::Stop() {
  if (!search_)
    return;
  // The screen shows no more lines from here on, and the stopped list is
  // what it shows, in order already: it is shown stopped at the loop's next
  // turn, however much was found, and the walk's threads make the list of
  // those lines meanwhile. Before anything was shown, all that was found
  // is sorted.
  TKeptLines kept;
  if (live_ && Running()) {
    live_->Stop();
    kept = live_->Kept();
  }
  if (kept.Count > 0) {
    search_->Stop(std::move(kept));
    keeping_ = true;
  } else {
    search_->Stop();
  }
}

void TFinderModel::Wait() {
  if (!search_)
    return;
  while (!search_->Done())
    search_->Wait(kWaitMs);
  End();
}

bool TFinderModel::Serve() {
  if (!search_)
    return false;
  // A stop that keeps the lines shown shows them stopped at once, then
  // waits for the list that holds them.
  if (keeping_ && Running()) {
    state_ = TState::Stopped;
    Tell(kEnded);
    return true;
  }
  if (search_->Done()) {
    End();
    return false;
  }
  if (keeping_)
    return true;
  if (live_ && live_->Take())
    Rebase(kLines);
  Clock::time_point now = Clock::now();
  if (now >= nextProgress_) {
    nextProgress_ = now + kProgressEvery;
    found_ = search_->Found();
    Tell(kProgress);
  }
  return true;
}

void TFinderModel::End() {
  Unschedule();
  TSearchResult result = search_->Finish();
  search_.reset();
  keeping_ = false;
  list_ = std::move(result.Files);
  // The whole list holds every entry the live list showed; the live list
  // gives its lines back at once, on its own thread as it ends.
  if (live_)
    live_->Release();
  problems_ = std::move(result.Problems);
  fromIndex_ = result.FromIndex;
  dirsAfresh_ = result.DirsAfresh;
  indexProblem_ = std::move(result.IndexProblem);
  startDir_ = std::move(result.StartDir);
  state_ = result.Stopped ? TState::Stopped : TState::Complete;
  Rebase(kEnded);
}

void TFinderModel::TakeList(std::unique_ptr<TFileCollection> list, TState state) {
  Drop();
  list_ = std::move(list);
  ++generation_;
  problems_ = TSearchProblems();
  noMemory_ = false;
  state_ = state;
  Rebase(kEnded);
}

void TFinderModel::Rebase(unsigned what) {
  holdShown_ = true;
  heldShown_ = false;
  try {
    shown_.Rebase(BaseLines());
  } catch (const std::bad_alloc&) {
    // No room to say where the lines are: the lines shown stay as they
    // were, all of them entries that stay.
  }
  holdShown_ = false;
  Tell(what | (heldShown_ ? kShown : 0u));
}

TShownList::TBase TFinderModel::BaseLines() const {
  if (ShowsLive()) {
    TKeptLines kept = live_->Kept();
    size_t count = kept.Count;
    return {count, [kept = std::move(kept)](size_t begin, size_t end, const TFileEntry** out) {
              std::vector<tv::TObject*> lines(end - begin);
              tv::TObject** const blocks[1] = {lines.data()};
              kept.Put(begin, end, end - begin, blocks);
              for (size_t i = 0; i < lines.size(); ++i)
                out[i] = static_cast<const TFileEntry*>(lines[i]);
            }};
  }
  const TFileCollection* list = list_.get();
  if (list == nullptr)
    return {};
  return {static_cast<size_t>(list->Count()),
          [list](size_t begin, size_t end, const TFileEntry** out) {
            for (size_t i = begin; i < end; ++i)
              out[i - begin] = static_cast<const TFileEntry*>(list->At(static_cast<int>(i)));
          }};
}

void TFinderModel::SetOrder(TListOrder order) {
  shownNoRoom_ = false;
  shown_.SetOrder(order);
}

void TFinderModel::SetFilter(std::string typed) {
  shownNoRoom_ = false;
  shown_.SetFilter(std::move(typed));
}

void TFinderModel::WaitShown() {
  shown_.Wait();
}

int TFinderModel::Count() const {
  return shown_.AsBase() ? BaseCount() : shown_.Count();
}

const TFileEntry& TFinderModel::At(int item) const {
  return shown_.AsBase() ? BaseAt(item) : shown_.At(item);
}

int TFinderModel::IndexOf(const TFileEntry& entry) const {
  return shown_.AsBase() ? BaseIndexOf(entry) : shown_.IndexOf(entry);
}

int TFinderModel::BaseCount() const {
  if (ShowsLive())
    return live_->Count();
  return list_ ? list_->Count() : 0;
}

const TFileEntry& TFinderModel::BaseAt(int item) const {
  if (ShowsLive())
    return live_->At(item);
  return *static_cast<const TFileEntry*>(list_->At(item));
}

std::vector<const TFileEntry*> TFinderModel::Lines() const {
  std::vector<const TFileEntry*> lines;
  lines.reserve(static_cast<size_t>(Count()));
  for (int i = 0; i < Count(); ++i)
    lines.push_back(&At(i));
  return lines;
}

int TFinderModel::BaseIndexOf(const TFileEntry& entry) const {
  if (ShowsLive())
    return live_->IndexOf(entry);
  if (!list_)
    return -1;
  // The list stands in EntryBefore's order.
  int low = 0, high = list_->Count();
  while (low < high) {
    int mid = low + (high - low) / 2;
    if (EntryBefore(*static_cast<const TFileEntry*>(list_->At(mid)), entry))
      low = mid + 1;
    else
      high = mid;
  }
  return low < list_->Count() && list_->At(low) == &entry ? low : -1;
}

std::uint64_t TFinderModel::Found() const {
  if (search_ && !keeping_)
    return found_;
  return Total();
}

std::string TFinderModel::CountText() const {
  if (state_ == TState::Empty)
    return {};
  return std::to_string(Found());
}

std::string TFinderModel::Shown() const {
  std::string shown = searchDir_;
  if (shown.empty() || shown.back() != '\\')
    shown += '\\';
  return shown + pattern_;
}

Clock::duration TFinderModel::Elapsed() const {
  return Clock::now() - started_;
}

std::uint64_t TFinderModel::BytesRead() const {
  return Running() && search_ ? search_->BytesRead() : 0;
}
