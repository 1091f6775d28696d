#include "search/model/finder_model.h"

#include <algorithm>
#include <new>
#include <utility>

#include "search/model/background_free.h"
#include "search/model/search_threads.h"
#include "search/order/entry_order.h"
#include "search/order/file_entry.h"
#include "search/order/ordered_runs.h"

namespace {

using Clock = std::chrono::steady_clock;

// A search that ends this soon tells no progress: its end is all there is.
constexpr auto kQuiet = std::chrono::milliseconds(100);
// Progress is told at most this often.
constexpr auto kProgressEvery = std::chrono::milliseconds(250);
// How long one look at a running walk waits for it to end.
constexpr int kWaitMs = 50;
// Once lines show, more are shown at most this often.
constexpr auto kTakeEvery = std::chrono::milliseconds(200);
// No line shows before this: a search that ends sooner shows its whole
// list at once, not a part of it first.
constexpr auto kFirstTake = std::chrono::milliseconds(50);
// Lines few enough to be merged on the screen's thread in well under a
// millisecond or two.
constexpr int kMergeHere = 8192;
// How long one turn waits for the list's merge beside.
constexpr int kMergeWaitMs = 3;

}  // namespace

TFinderModel::TFinderModel(TParallelWalk::Options options)
    : options_(std::move(options)), shown_(&SearchThreads()) {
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
    // Nothing of it is kept, so nothing is sorted; a merge beside gives
    // up at its next block.
    search_->Abandon();
    beside_.Join();
    list = search_->Finish().Files;
    search_.reset();
  }
  keeping_ = false;
  end_ = TEnd::Walking;
  // Beside the screen's thread when large.
  FreeInBackground(std::move(list));
  Unschedule();
}

bool TFinderModel::ShowsOrder() const {
  return search_ && search_->Order() != nullptr;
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
  // The loop turns as soon as the walk is over, not at its next wait's end.
  search->OnWalked(tv::TJob::Wake);
  // A matcher made where the text was checked serves this search alone:
  // kept here, a large expression's memory would stay held after it.
  searchOptions_.Matcher.reset();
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

void TFinderModel::Stop() {
  if (!search_)
    return;
  // The screen shows no more lines from here on, and the stopped list is
  // what it shows, in order already: it is shown stopped at the loop's next
  // turn, however much was found, and the list of those lines is made
  // beside meanwhile. Before anything was shown, what is sorted shows now;
  // with nothing sorted either, all that was found is sorted.
  TOrderedRuns* order = search_->Order();
  if (order != nullptr && Running()) {
    if (order->Count() == 0 && order->Take())
      Rebase(kLines);
    if (order->Count() > 0) {
      order->Freeze();
      keeping_ = true;
    }
  }
  search_->Stop();
}

void TFinderModel::Wait() {
  if (!search_)
    return;
  while (!search_->Walked())
    search_->Wait(kWaitMs);
  // The end beside, if it runs, is waited for; the rest is done here.
  beside_.Join();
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
  // The walk's last thread woke the loop: its end is a moment away.
  if (end_ == TEnd::Walking && search_->ThreadsDone() && !search_->Walked())
    search_->Wait(kMergeWaitMs);
  if (end_ != TEnd::Walking || search_->Walked()) {
    EndStep();
    return search_ != nullptr;
  }
  if (keeping_)
    return true;
  TOrderedRuns* order = search_->Order();
  Clock::time_point now = Clock::now();
  // Until lines show, every turn looks for them.
  if (order != nullptr && now >= started_ + kFirstTake &&
      (order->Count() == 0 || now >= nextTake_)) {
    nextTake_ = now + kTakeEvery;
    if (order->Take())
      Rebase(kLines);
  }
  if (now >= nextProgress_) {
    nextProgress_ = now + kProgressEvery;
    found_ = search_->Found();
    Tell(kProgress);
  }
  return true;
}

void TFinderModel::EndStep() {
  TOrderedRuns* order = search_->Order();
  switch (end_) {
    case TEnd::Walking:
      search_->EndWalk();
      if (order == nullptr || order->Merged()) {
        End();
        return;
      }
      // Every line found shows (unless a stop froze the list), then the
      // lines shown are merged into the list beside the screen.
      if (order->Take())
        Tell(kLines);
      // A short list is merged at once, here (Finish does it): a moment's
      // work, and the search ends on this turn.
      if (order->Count() <= kMergeHere) {
        End();
        return;
      }
      end_ = TEnd::Merging;
      beside_.Run([search = search_.get(), order] {
        try {
          order->MergeInto(*search->List(), order->Runs(), RunTogether);
        } catch (const std::bad_alloc&) {
          search->EndOutOfMemory();
        }
        // The list is made: the loop's next turn takes it at once.
        tv::TJob::Wake();
      });
      return;
    case TEnd::Merging:
      // A short wait, as the loop's own for a key: the list comes as soon
      // as it is made, not a turn later. (Not on the turn that showed
      // the lines: that one has drawn them.)
      if (!beside_.WaitFor(kMergeWaitMs))
        return;
      beside_.Join();
      End();
      return;
  }
}

void TFinderModel::End() {
  Unschedule();
  beside_.Join();
  // Work on the lines in another order or filter reads the ordered list,
  // which goes with the search: it stops first (the whole list's comes).
  if (!shown_.AsBase() || shown_.Pending())
    shown_.Drop();
  TSearchResult result = search_->Finish();
  search_.reset();
  keeping_ = false;
  end_ = TEnd::Walking;
  list_ = std::move(result.Files);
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
  if (ShowsOrder()) {
    const TOrderedRuns* order = search_->Order();
    return {static_cast<size_t>(order->Count()),
            [order](size_t begin, size_t end, const TFileEntry** out) {
              order->CopyShown(begin, end, out);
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
  if (ShowsOrder())
    return search_->Order()->Count();
  return list_ ? list_->Count() : 0;
}

const TFileEntry& TFinderModel::BaseAt(int item) const {
  if (ShowsOrder())
    return search_->Order()->At(item);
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
  if (ShowsOrder())
    return search_->Order()->IndexOf(entry);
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
