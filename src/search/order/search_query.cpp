#include "search/order/search_query.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "dos/dos_time.h"
#include "search/order/entry_order.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "search/order/ordered_runs.h"
#include "search/walk/entry_arena.h"

// A directory the walk read: its place among the list's directories.
struct TSearchQuery::Dir {
  TEntryDir Place;
};

struct alignas(64) TSearchQuery::Slot {
  // Each piece's part on this thread (ForThread), null where the piece
  // itself serves.
  std::vector<std::unique_ptr<TQueryPiece::TOnThread>> pieces;
  TEntryArena arena;
  dos::HostTimePacker times;
  std::atomic<std::uint64_t> found{0};
};

TSearchQuery::TSearchQuery(std::string startText, bool atDriveRoot)
    : startText_(std::move(startText)), atDriveRoot_(atDriveRoot) {}

TSearchQuery::~TSearchQuery() = default;

void TSearchQuery::Add(std::unique_ptr<TQueryPiece> piece) {
  if (firstNeeds_ == TQueryPiece::TNeeds::Nothing)
    firstNeeds_ = piece->ByStatNeeds();
  pieces_.push_back(std::move(piece));
}

bool TSearchQuery::MatchesNothing() const {
  return pieces_.empty() || std::any_of(pieces_.begin(), pieces_.end(),
                                        [](const auto& piece) { return piece->MatchesNothing(); });
}

std::uint64_t TSearchQuery::Found() const {
  std::uint64_t n = 0;
  for (const auto& slot : slots_)
    n += slot->found.load(std::memory_order_relaxed);
  return n;
}

int TSearchQuery::FilesOpenedPerThread() const {
  int most = 0;
  for (const auto& piece : pieces_)
    most += piece->FilesOpened();
  return most;
}

bool TSearchQuery::ThreadsDone() const {
  return !slots_.empty() &&
         threadsDone_.load(std::memory_order_acquire) == static_cast<int>(slots_.size());
}

void TSearchQuery::Prepare(int threads) {
  threadsDone_.store(0, std::memory_order_relaxed);
  order_.reset();
  slots_.clear();
  slots_.reserve(static_cast<size_t>(threads));
  for (int i = 0; i < threads; ++i) {
    slots_.push_back(std::make_unique<Slot>());
    Slot& slot = *slots_.back();
    slot.pieces.reserve(pieces_.size());
    for (const auto& piece : pieces_)
      slot.pieces.push_back(piece->ForThread());
  }
  order_ = std::make_unique<TOrderedRuns>(threads);
}

void* TSearchQuery::OpenedDir(const TWalkDir& walked, int thread) {
  Slot& slot = *slots_[static_cast<size_t>(thread)];
  auto* dir = new (slot.arena.Allocate(sizeof(Dir), alignof(Dir))) Dir;
  // Where the walk began, the name is the whole text "C:\WORK\".
  std::string_view name = startText_;
  const TEntryDir* parent = nullptr;
  if (walked.Parent() != nullptr) {
    parent = &static_cast<const Dir*>(walked.Parent()->Data)->Place;
    name = walked.Name();
  }
  dir->Place.Below(parent);
  dir->Place.Name = slot.arena.Copy(name);
  dir->Place.NameSize = static_cast<std::uint32_t>(name.size());
  dir->Place.ChildIndex = walked.Rank();
  return dir;
}

unsigned TSearchQuery::Visit(TWalkEntry& entry) {
  std::string_view name = entry.Name();
  if (atDriveRoot_ && entry.Dir().Parent() == nullptr && (name == "." || name == ".."))
    return kSkip;
  unsigned answer = kTake;
  for (const auto& piece : pieces_) {
    if (!piece->ByName(entry)) {
      answer = kSkip;
      break;
    }
  }
  // A file the first look past its name reads is stat'ed by opening it:
  // one stat fewer. Where a size or a date comes first, most files may be
  // ruled out by the stat alone, and are never opened.
  if ((answer & kTake) != 0 && firstNeeds_ == TQueryPiece::TNeeds::OpenFile)
    entry.StatByOpening();
  // A hidden directory is listed but not entered, unless asked for; the
  // walk never enters "." and "..".
  if ((name[0] != '.' || enterHidden_) && (entry.Type() == DT_DIR || entry.Type() == DT_UNKNOWN) &&
      std::all_of(pieces_.begin(), pieces_.end(),
                  [&](const auto& piece) { return piece->Enters(entry); }))
    answer |= kEnter;
  return answer;
}

void TSearchQuery::Take(TWalkEntry& entry, const struct stat& st) {
  Slot& slot = *slots_[static_cast<size_t>(entry.Thread())];
  for (size_t i = 0; i < pieces_.size(); ++i) {
    TQueryPiece::TOnThread* own = slot.pieces[i].get();
    if (!(own != nullptr ? own->ByStat(entry, st) : pieces_[i]->ByStat(entry, st)))
      return;
  }
  TOrderRun& run = order_->Run(entry.Thread());
  auto& dir = *static_cast<Dir*>(entry.Dir().Data);
  std::int64_t bytes = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
  // The record's room first: an entry made is always placed.
  run.MakeRoom();
  TFileEntry* made =
      TFileEntry::Make(slot.arena, entry.Name(), slot.times.Pack(st.st_mtime), bytes, &dir.Place);
  made->SetDir(S_ISDIR(st.st_mode));
  // Only this thread writes its count.
  slot.found.store(slot.found.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  run.Push(MakeSortRecord(made));
}

void TSearchQuery::Pause(int thread) {
  order_->Run(thread).Flush();
}

void TSearchQuery::ThreadDone(int thread, const std::atomic<bool>& /*stop*/) {
  // The thread's last records are sorted as its blocks were: the list's
  // end finds every run in sorted pieces, to be merged.
  order_->Run(thread).SortRest();
  if (threadsDone_.fetch_add(1, std::memory_order_acq_rel) + 1 == static_cast<int>(slots_.size()) &&
      onWalked_)
    onWalked_();
}

void TSearchQuery::Failed(const TWalkDir& dir, std::string_view name, int error) {
  failures_.Note(dir, name, error);
}

bool TSearchQuery::Finish(TFileCollection& list) {
  try {
    GiveArenas(list);
    if (order_) {
      order_->SortRests();
      order_->Take();
      order_->MergeInto(list);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void TSearchQuery::GiveArenas(TFileCollection& list) {
  list.ReserveArenas(slots_.size());
  for (auto& slot : slots_)
    list.AdoptArena(std::move(slot->arena));
}
