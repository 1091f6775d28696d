#include "search/order/live_list.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include "dos/heap.h"
#include "search/order/entry_order.h"
#include "search/order/file_entry.h"
#include "search/order/tournament.h"

namespace {

using Clock = std::chrono::steady_clock;

// Records sorted or merged in one step, between looks at a stop and at the
// clock.
constexpr size_t kBlock = 1 << 14;
// Lines handed on are kept in chunks of this many.
constexpr size_t kChunk = 4096;
// Past this many lines waiting, the merging thread takes them at once.
constexpr size_t kWakeAt = 1 << 16;
// The list is at most this many sorted runs once merged: finding a line
// costs a search in each.
constexpr size_t kMostRuns = 8;
// How much nicer than the search the merging thread is: where the walk's
// threads keep every processor busy, it gets about a third of one that it
// shares with one of them, so the walk goes first; much nicer, and on a
// busy machine the list hardly grows at all.
constexpr int kNicer = 3;

void LowerPriority() {
  // Named for those who look at the program's threads.
  pthread_setname_np(pthread_self(), "live list");
  // On Linux a thread's own nice value is set through its thread id.
  auto self = static_cast<id_t>(gettid());
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, self);
  if (errno == 0)
    setpriority(PRIO_PROCESS, self, std::min(nice + kNicer, 19));
}

}  // namespace

TLiveList::TLiveList(std::chrono::milliseconds every) : every_(every) {}

TLiveList::~TLiveList() {
  Stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
    wake_.notify_all();
  }
  if (thread_.joinable())
    thread_.join();
}

void TLiveList::Stop() {
  stopping_.store(true, std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(mutex_);
  stop_ = true;
  wake_.notify_all();
}

void TLiveList::Release() {
  stopping_.store(true, std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(mutex_);
  stop_ = true;
  released_ = true;
  cursors_ = {};
  if (shown_) {
    try {
      retired_.push_back(std::move(shown_));
    } catch (const std::bad_alloc&) {
      shown_.reset();  // no room to hand it on: it goes here
    }
  }
  shown_.reset();
  wake_.notify_all();
}

void TLiveList::Start() {
  thread_ = std::thread([this] { Work(); });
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

void TLiveList::Add(std::span<TFileEntry* const> entries, int thread) {
  if (behind_.load(std::memory_order_relaxed))
    return;
  size_t waiting = 0;
  {
    // Each walking thread has a slot of its own (the merging thread only
    // swaps it for an empty one); the lines' keys are made here, where the
    // entries were just written, and not on the merging thread, which would
    // fetch each from another processor.
    Slot& slot = slots_[static_cast<size_t>(thread) % kSlots];
    std::lock_guard<std::mutex> lock(slot.Mutex);
    try {
      for (TFileEntry* entry : entries) {
        // In chunks of a fixed size: a growing batch is never copied, and
        // never needs its room twice over.
        if (slot.Chunks.empty() || slot.Chunks.back().size() == kChunk) {
          slot.Chunks.emplace_back();
          slot.Chunks.back().reserve(kChunk);
        }
        std::string_view name = entry->Name();
        std::uint32_t longer = name.size() > 24 ? 1 : 0;
        slot.Chunks.back().push_back({MakeRecord(entry), NamePrefixKey(name, 16),
                                      entry->MinuteKey() << 1 | longer, 0, entry->Place()});
      }
    } catch (const std::bad_alloc&) {
      behind_.store(true, std::memory_order_relaxed);
      std::vector<std::vector<Fresh>>().swap(slot.Chunks);
      return;
    }
    // Counted in before the lock goes: the merging thread, which takes
    // the lines under it, counts them out only after, and the count never
    // runs below nothing (which would hide lines waiting from the check
    // below).
    waiting = pendingLines_.fetch_add(entries.size(), std::memory_order_relaxed);
  }
  // A merging thread that cannot keep up (every processor busy with other
  // work) would leave ever more lines waiting, in room the walk needs:
  // past an eighth of the heap the list falls behind for good, and the
  // whole list comes at the end.
  if ((waiting + entries.size()) * sizeof(Fresh) > static_cast<size_t>(dos::HeapLimit() / 8)) {
    NoRoom();
    return;
  }
  // Many lines waiting: the merging thread sorts them now, so that what
  // waits never takes much room.
  if (waiting < kWakeAt && waiting + entries.size() >= kWakeAt)
    wake_.notify_all();
}

bool TLiveList::Take() {
  Clock::time_point now = Clock::now();
  std::lock_guard<std::mutex> lock(mutex_);
  if (stop_ || version_ == shownVersion_)
    return false;
  // The screen redraws the list a few times a second at most, however
  // often it grows; the same lines in fewer runs it takes at once, so that
  // the runs merged go.
  size_t before = shown_ ? shown_->Count : 0;
  bool more = published_->Count > before;
  if (more && shown_ && now < nextTake_)
    return false;
  if (more)
    nextTake_ = now + every_;
  // The one shown until now is freed on the merging thread, at once.
  if (shown_) {
    try {
      retired_.push_back(std::move(shown_));
      wake_.notify_all();
    } catch (const std::bad_alloc&) {
      shown_.reset();
    }
  }
  shown_ = published_;
  shownVersion_ = version_;
  cursors_ = {};
  return more;
}

bool TLiveList::Behind() const {
  return behind_.load(std::memory_order_relaxed);
}

// The screen's side: lines found among the runs.

void TLiveList::Seek(const Shown& shown, Cursor& cursor, size_t row) {
  // The i-th of sorted runs: a line of the widest run's range is the
  // candidate; the lines before it in every run say where it stands, and
  // each run's range narrows to the side the row lies on, until the
  // candidate is the row.
  const std::vector<RunPtr>& runs = shown.Runs;
  const size_t k = runs.size();
  std::vector<size_t> low(k, 0), high(k), count(k);
  for (size_t m = 0; m < k; ++m)
    high[m] = runs[m]->size();
  for (;;) {
    size_t j = 0, widest = 0;
    for (size_t m = 0; m < k; ++m)
      if (high[m] - low[m] > widest) {
        widest = high[m] - low[m];
        j = m;
      }
    size_t mid = low[j] + widest / 2;
    const Record& x = (*runs[j])[mid];
    size_t rank = 0;
    for (size_t m = 0; m < k; ++m) {
      count[m] =
          m == j
              ? mid
              : static_cast<size_t>(std::lower_bound(runs[m]->begin(), runs[m]->end(), x, Before) -
                                    runs[m]->begin());
      rank += count[m];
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

void TLiveList::Step(const Shown& shown, Cursor& cursor) {
  const std::vector<RunPtr>& runs = shown.Runs;
  ++cursor.Next[cursor.In];
  ++cursor.Row;
  const Record* first = nullptr;
  for (size_t m = 0; m < runs.size(); ++m) {
    if (cursor.Next[m] == runs[m]->size())
      continue;
    const Record& line = (*runs[m])[cursor.Next[m]];
    if (first == nullptr || Before(line, *first)) {
      first = &line;
      cursor.In = m;
    }
  }
}

void TLiveList::StepBack(const Shown& shown, Cursor& cursor) {
  const std::vector<RunPtr>& runs = shown.Runs;
  const Record* last = nullptr;
  for (size_t m = 0; m < runs.size(); ++m) {
    if (cursor.Next[m] == 0)
      continue;
    const Record& line = (*runs[m])[cursor.Next[m] - 1];
    if (last == nullptr || Before(*last, line)) {
      last = &line;
      cursor.In = m;
    }
  }
  --cursor.Next[cursor.In];
  --cursor.Row;
}

const TFileEntry& TLiveList::At(int item) const {
  auto row = static_cast<size_t>(item);
  // The lines asked for come in runs (the rows drawn, a line and the next):
  // a cursor at the row, or one line from it, serves without a search.
  size_t use = cursors_.size();
  for (size_t c = 0; c < cursors_.size() && use == cursors_.size(); ++c)
    if (cursors_[c].Row == row)
      use = c;
  for (size_t c = 0; c < cursors_.size() && use == cursors_.size(); ++c) {
    Cursor& cursor = cursors_[c];
    if (cursor.Row == SIZE_MAX)
      continue;
    if (cursor.Row + 1 == row) {
      Step(*shown_, cursor);
      use = c;
    } else if (cursor.Row == row + 1) {
      StepBack(*shown_, cursor);
      use = c;
    }
  }
  if (use == cursors_.size()) {
    use = 1 - lastCursor_;
    Seek(*shown_, cursors_[use], row);
  }
  lastCursor_ = use;
  return *Line(*shown_, cursors_[use]).Entry;
}

int TLiveList::IndexOf(const TFileEntry& entry) const {
  if (!shown_)
    return -1;
  Record key = MakeRecord(const_cast<TFileEntry*>(&entry));
  const std::vector<RunPtr>& runs = shown_->Runs;
  std::vector<size_t> next(runs.size());
  size_t row = 0, in = runs.size();
  for (size_t m = 0; m < runs.size(); ++m) {
    auto at = std::lower_bound(runs[m]->begin(), runs[m]->end(), key, Before);
    next[m] = static_cast<size_t>(at - runs[m]->begin());
    row += next[m];
    if (at != runs[m]->end() && at->Entry == &entry)
      in = m;
  }
  if (in == runs.size())
    return -1;
  // Where it stands is where the next line asked for likely is.
  size_t use = 1 - lastCursor_;
  cursors_[use] = {row, in, std::move(next)};
  lastCursor_ = use;
  return static_cast<int>(row);
}

TKeptLines TLiveList::Kept() const {
  return KeptOf(shown_);
}

TKeptLines TLiveList::Whole(std::uint64_t found, const std::atomic<bool>& stop) {
  std::unique_lock<std::mutex> lock(mutex_);
  wholeAsked_.store(true, std::memory_order_release);
  wake_.notify_all();
  auto givenUp = [&] { return stop_ || Behind() || stop.load(std::memory_order_relaxed); };
  // A stop of the walk is not told here: it is looked at now and then.
  constexpr auto kLookAtStop = std::chrono::milliseconds(10);
  while (!wholeTaken_ && !givenUp())
    wake_.wait_for(lock, kLookAtStop);
  if (!wholeTaken_ || givenUp())
    return {};
  if (!published_ || published_->Count != found)
    return {};
  return KeptOf(published_);
}

TKeptLines TLiveList::KeptOf(std::shared_ptr<const Shown> shown) {
  if (!shown || shown->Count == 0)
    return {};
  // The lines stay while the stop copies them, whatever happens here.
  size_t count = shown->Count;
  return {count, [shown = std::move(shown)](size_t begin, size_t end, size_t blockSize,
                                            tv::TObject** const* blocks) {
            if (begin >= end)
              return;
            // Where the lines begin and end in each run, then the runs'
            // parts merged by a tournament of their heads: each line costs
            // a match per level, not a look at every run.
            const std::vector<RunPtr>& runs = shown->Runs;
            const size_t k = runs.size();
            Cursor from, to;
            Seek(*shown, from, begin);
            if (end < shown->Count) {
              Seek(*shown, to, end);
            } else {
              to.Next.resize(k);
              for (size_t m = 0; m < k; ++m)
                to.Next[m] = runs[m]->size();
            }
            std::vector<size_t>& at = from.Next;
            const std::vector<size_t>& last = to.Next;
            auto before = TTournament::Rule(
                k, [&](size_t m) { return at[m] == last[m]; },
                [&](size_t a, size_t b) { return Before((*runs[a])[at[a]], (*runs[b])[at[b]]); });
            TTournament tournament(k, before);
            for (size_t i = 0; i < end - begin; ++i) {
              size_t winner = tournament.Winner();
              blocks[i / blockSize][i % blockSize] = (*runs[winner])[at[winner]++].Entry;
              tournament.Replay(before);
            }
          }};
}

// The merging thread's side.

void TLiveList::Work() {
  LowerPriority();
  due_ = Clock::now() + every_;
  for (;;) {
    std::vector<std::shared_ptr<const Shown>> retired;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait_until(lock, due_, [this] {
        return stop_ || ManyWaiting() || !retired_.empty() || (WholeAsked() && !wholeTaken_);
      });
      if (stop_)
        break;
      retired.swap(retired_);
    }
    // A list the screen gave back goes as soon as it comes, with the runs
    // only it held.
    retired.clear();
    if (Clock::now() < due_ && !ManyWaiting() && !WholeAsked())
      continue;
    due_ = Clock::now() + every_;
    if (!TakeFresh() || !Compact())
      break;
  }
  // Its lists go on this thread, not on the screen's: all but the one the
  // screen shows at once, and that one once it is given back (or the live
  // list goes).
  std::unique_lock<std::mutex> lock(mutex_);
  std::shared_ptr<const Shown> published = std::move(published_);
  std::vector<std::shared_ptr<const Shown>> retired = std::move(retired_);
  lock.unlock();
  published.reset();
  retired.clear();
  for (Slot& slot : slots_) {
    std::lock_guard<std::mutex> held(slot.Mutex);
    std::vector<std::vector<Fresh>>().swap(slot.Chunks);
  }
  runs_.clear();
  lock.lock();
  wake_.wait(lock, [this] { return released_ || ending_; });
  retired = std::move(retired_);
  lock.unlock();
}

bool TLiveList::ManyWaiting() const {
  // Behind, the lines counted as waiting were dropped: none wait.
  return !behind_.load(std::memory_order_relaxed) &&
         pendingLines_.load(std::memory_order_relaxed) >= kWakeAt;
}

void TLiveList::NoRoom() {
  // No room for a bigger list: the one shown stays, and grows no more.
  behind_.store(true, std::memory_order_relaxed);
  for (Slot& slot : slots_) {
    std::lock_guard<std::mutex> lock(slot.Mutex);
    std::vector<std::vector<Fresh>>().swap(slot.Chunks);
  }
}

void TLiveList::TookWhole() {
  std::lock_guard<std::mutex> lock(mutex_);
  wholeTaken_ = true;
  wake_.notify_all();
}

void TLiveList::Publish() {
  auto shown = std::make_shared<Shown>();
  shown->Runs = runs_;
  for (const RunPtr& run : runs_)
    shown->Count += run->size();
  std::shared_ptr<const Shown> was;
  std::lock_guard<std::mutex> lock(mutex_);
  was = std::move(published_);
  published_ = std::move(shown);
  ++version_;
}

bool TLiveList::FreshBefore(const Fresh& a, const Fresh& b) {
  if (a.Line.Prefix != b.Line.Prefix)
    return a.Line.Prefix < b.Line.Prefix;
  if (a.Line.Prefix2 != b.Line.Prefix2)
    return a.Line.Prefix2 < b.Line.Prefix2;
  if (a.Prefix3 != b.Prefix3)
    return a.Prefix3 < b.Prefix3;
  // The same twenty-four bytes: the rest of the names, where there is one.
  if ((a.Minute | b.Minute) & 1) {
    if (int c = a.Line.Entry->Name().substr(24).compare(b.Line.Entry->Name().substr(24)); c != 0)
      return c < 0;
  }
  // The later minute first.
  if (a.Minute >> 1 != b.Minute >> 1)
    return a.Minute > b.Minute;
  if (a.Rank != b.Rank)
    return a.Rank < b.Rank;
  return EntryBefore(*a.Line.Entry, *b.Line.Entry);
}

void TLiveList::RankFresh(std::vector<std::vector<Fresh>>& taken) {
  // The batch's directories (the lines of one come together), ranked as
  // their texts order them, equal texts equal ranks.
  std::vector<const TEntryDir*> dirs;
  for (const std::vector<Fresh>& lines : taken)
    for (const Fresh& line : lines)
      if (dirs.empty() || dirs.back() != line.Dir)
        dirs.push_back(line.Dir);
  std::sort(dirs.begin(), dirs.end());
  dirs.erase(std::unique(dirs.begin(), dirs.end()), dirs.end());
  std::vector<std::pair<const TEntryDir*, std::uint32_t>> ranks = RanksByText(dirs);
  const TEntryDir* last = nullptr;
  std::uint32_t lastRank = 0;
  for (std::vector<Fresh>& lines : taken) {
    for (Fresh& line : lines) {
      if (line.Dir != last) {
        last = line.Dir;
        lastRank = RankOf(ranks, last);
      }
      line.Rank = lastRank;
    }
  }
}

bool TLiveList::TakeFresh() {
  std::vector<std::shared_ptr<const Shown>> retired;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    retired.swap(retired_);
  }
  // The lists the screen gave back go here, with the runs only they held.
  retired.clear();
  try {
    // Asked before the lines are taken: they are the last ones then.
    bool whole = WholeAsked();
    // What each slot holds, its chunks taken whole (no copy).
    std::vector<std::vector<Fresh>> taken;
    size_t n = 0;
    for (Slot& slot : slots_) {
      std::lock_guard<std::mutex> lock(slot.Mutex);
      for (std::vector<Fresh>& chunk : slot.Chunks) {
        n += chunk.size();
        taken.push_back(std::move(chunk));
      }
      slot.Chunks.clear();
    }
    pendingLines_.fetch_sub(n, std::memory_order_relaxed);
    if (n == 0) {
      if (whole)
        TookWhole();
      return !Stopping();
    }
    RankFresh(taken);
    // Sorted in blocks where they lie, each a short step, so that a stop
    // is seen soon; then the blocks merged straight into the run, its
    // records only: no room for a second copy of the batch.
    using Range = std::pair<const Fresh*, const Fresh*>;
    std::vector<Range> blocks;
    for (std::vector<Fresh>& lines : taken) {
      for (size_t at = 0; at < lines.size(); at += kBlock) {
        if (Stopping())
          return false;
        size_t end = std::min(lines.size(), at + kBlock);
        // Through a lambda, so that the comparison is inlined.
        std::sort(lines.begin() + at, lines.begin() + end,
                  [](const Fresh& a, const Fresh& b) { return FreshBefore(a, b); });
        blocks.emplace_back(lines.data() + at, lines.data() + end);
      }
    }
    // The blocks' first lines play a tournament.
    auto before = TTournament::Rule(
        blocks.size(), [&blocks](size_t m) { return blocks[m].first == blocks[m].second; },
        [&blocks](size_t a, size_t b) { return FreshBefore(*blocks[a].first, *blocks[b].first); });
    TTournament tournament(blocks.size(), before);
    auto run = std::make_shared<Lines>();
    run->reserve(n);
    for (size_t left = n; left > 0;) {
      if (Stopping())
        return false;
      for (size_t made = 0; made < kBlock && left > 0; ++made, --left) {
        Range& first = blocks[tournament.Winner()];
        run->push_back(first.first->Line);
        ++first.first;
        tournament.Replay(before);
      }
    }
    taken.clear();
    runs_.push_back(std::move(run));
    Publish();
    if (whole)
      TookWhole();
  } catch (const std::bad_alloc&) {
    NoRoom();
  }
  return !Stopping();
}

bool TLiveList::Compact() {
  // Once every line is in, the walk is over and the search's list comes
  // soon: the processor is the list's.
  while (runs_.size() > kMostRuns && !wholeTaken_) {
    // The two smallest become one: a line is merged a few times in all,
    // the big runs rarely, and a big one's room is not needed twice over
    // until then.
    size_t i = 0, j = 1;
    if (runs_[j]->size() < runs_[i]->size())
      std::swap(i, j);
    for (size_t m = 2; m < runs_.size(); ++m) {
      if (runs_[m]->size() < runs_[i]->size()) {
        j = i;
        i = m;
      } else if (runs_[m]->size() < runs_[j]->size()) {
        j = m;
      }
    }
    if (i > j)
      std::swap(i, j);
    RunPtr a = runs_[i], b = runs_[j];
    try {
      auto merged = std::make_shared<Lines>();
      // Fresh runs may come behind these meanwhile; these stay where they
      // are.
      if (!MergeRuns(*a, *b, *merged))
        return false;
      runs_[i] = std::move(merged);
      runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(j));
      // The same lines in fewer runs: the screen's next list lets the two
      // go.
      Publish();
    } catch (const std::bad_alloc&) {
      NoRoom();
      return !Stopping();
    }
  }
  return true;
}

bool TLiveList::MergeRuns(const Lines& a, const Lines& b, Lines& into) {
  into.reserve(a.size() + b.size());
  auto x = a.begin(), y = b.begin();
  while (x != a.end() || y != b.end()) {
    if (Stopping())
      return false;
    if (Clock::now() >= due_ || ManyWaiting() || (WholeAsked() && !wholeTaken_)) {
      // A long merge: what came meanwhile shows now, as a run behind.
      due_ = Clock::now() + every_;
      if (!TakeFresh())
        return false;
    }
    for (size_t made = 0; made < kBlock && (x != a.end() || y != b.end()); ++made) {
      if (y == b.end() || (x != a.end() && !Before(*y, *x)))
        into.push_back(*x++);
      else
        into.push_back(*y++);
    }
  }
  return true;
}
