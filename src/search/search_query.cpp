/*
 * Filters what a walk on several threads meets and gathers it into one sorted list. Each thread
 * writes to its own Slot, so taking an entry needs no lock but the one for making a directory's
 * text. Prepare must come first; OpenedDir then makes the Dir that Take finds again in the walk's
 * Data, Visit judges names and Take judges stats. ThreadDone sorts a thread's run, and Finish,
 * once all threads are done, moves the arenas into the list and merges the runs.
 */
#include "search/search_query.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "dos/dos_time.h"
#include "search/entry_arena.h"
#include "search/entry_order.h"
#include "search/file_collection.h"
#include "search/file_entry.h"
#include "search/search_problems.h"
#include "search/sort_run.h"

namespace {

// Fresh entries are handed on at the latest after this many.
constexpr size_t kFreshMost = 4096;

}  // namespace

// A directory the walk read: its place among the list's directories, and
// its host name, from which its text is made once it has an entry.
struct TSearchQuery::Dir {
  // Entries and subdirectories keep pointers to this member, so a Dir must stay where it was made.
  TEntryDir Place;
  const Dir* Up = nullptr;
  const char* Name = "";
  // Set after Place.Text and Place.TextSize are written: who loads true with acquire may read both
  // without the lock.
  std::atomic<bool> HasText{false};
};

// The alignment keeps the slots of two threads off one 64-byte cache line.
struct alignas(64) TSearchQuery::Slot {
  TEntryArena arena;
  TSortRun run;
  dos::HostTimePacker times;
  std::atomic<std::uint64_t> found{0};
  std::vector<TFileEntry*> fresh;
};

TSearchQuery::TSearchQuery(std::string startText, bool atDriveRoot)
    : startText_(std::move(startText)), atDriveRoot_(atDriveRoot) {}

TSearchQuery::~TSearchQuery() = default;

void TSearchQuery::Add(std::unique_ptr<TQueryPiece> piece) {
  pieces_.push_back(std::move(piece));
}

// An entry must pass every piece, so a single piece that matches nothing settles it.
bool TSearchQuery::MatchesNothing() const {
  return pieces_.empty() || std::any_of(pieces_.begin(), pieces_.end(),
                                        [](const auto& piece) { return piece->MatchesNothing(); });
}

// May be called while the threads still count; the sum can then lag a little behind.
std::uint64_t TSearchQuery::Found() const {
  std::uint64_t n = 0;
  for (const auto& slot : slots_)
    n += slot->found.load(std::memory_order_relaxed);
  return n;
}

// The numbers are added, not compared: pieces that open 1 and 2 files give 3.
int TSearchQuery::FilesOpenedPerThread() const {
  int most = 0;
  for (const auto& piece : pieces_)
    most += piece->FilesOpened();
  return most;
}

void TSearchQuery::Prepare(int threads) {
  slots_.clear();
  slots_.reserve(static_cast<size_t>(threads));
  // Held by pointer, since a Slot has an atomic in it and cannot be moved.
  for (int i = 0; i < threads; ++i)
    slots_.push_back(std::make_unique<Slot>());
}

void* TSearchQuery::OpenedDir(const TWalkDir& walked, int thread) {
  Slot& slot = *slots_[static_cast<size_t>(thread)];
  auto* dir = new (slot.arena.Allocate(sizeof(Dir), alignof(Dir))) Dir;
  if (walked.Parent() != nullptr) {
    // The parent's Data must already hold the Dir made for it here.
    dir->Up = static_cast<const Dir*>(walked.Parent()->Data);
    dir->Place.Parent = &dir->Up->Place;
    dir->Name = slot.arena.Copy(walked.Name());
  } else {
    // Only the starting directory gets its text at once; the others wait for their first entry in
    // Take.
    dir->Place.Text = slot.arena.Copy(startText_);
    dir->Place.TextSize = static_cast<std::uint32_t>(startText_.size());
    dir->HasText.store(true, std::memory_order_relaxed);
  }
  dir->Place.Depth = walked.Depth();
  dir->Place.ChildIndex = walked.Rank();
  dir->Place.NameSize = static_cast<std::uint32_t>(walked.Name().size());
  return dir;
}

unsigned TSearchQuery::Visit(TWalkEntry& entry) {
  std::string_view name = entry.Name();
  if (atDriveRoot_ && entry.Dir().Parent() == nullptr && (name == "." || name == ".."))
    return kSkip;
  unsigned answer = kTake;
  for (const auto& piece : pieces_) {
    // A refused name only keeps the entry off the list: a directory that fails the mask can still
    // be entered below.
    if (!piece->ByName(entry)) {
      answer = kSkip;
      break;
    }
  }
  // A hidden directory is listed but not entered.
  if (name[0] != '.' && (entry.Type() == DT_DIR || entry.Type() == DT_UNKNOWN))
    answer |= kEnter;
  return answer;
}

// Two threads may come here for one directory: the second finds HasText set under the lock and
// leaves.
void TSearchQuery::MakeText(Slot& slot, Dir& dir) {
  std::lock_guard<std::mutex> lock(textMutex_);
  if (dir.HasText.load(std::memory_order_relaxed))
    return;
  // "C:\WORK\" where the walk began, then a name and a backslash a level.
  const Dir* top = &dir;
  // Climbs to the start, the one directory sure to have a text; those between may have none yet.
  while (top->Up != nullptr)
    top = top->Up;
  std::string_view start = top->Place.View();
  size_t size = start.size();
  for (const Dir* d = &dir; d->Up != nullptr; d = d->Up)
    size += d->Place.NameSize + 1u;
  auto* text = static_cast<char*>(slot.arena.Allocate(size));
  std::memcpy(text, start.data(), start.size());
  // Filled from the back, since Up leads from the deepest name to the top. With 8 bytes of start
  // and SUB, then A below it, size is 8 + 4 + 2 = 14: A goes to 12, SUB to 8.
  size_t end = size;
  for (const Dir* d = &dir; d->Up != nullptr; d = d->Up) {
    text[--end] = '\\';
    end -= d->Place.NameSize;
    std::memcpy(text + end, d->Name, d->Place.NameSize);
  }
  dir.Place.Text = text;
  dir.Place.TextSize = static_cast<std::uint32_t>(size);
  dir.HasText.store(true, std::memory_order_release);
}

void TSearchQuery::Take(TWalkEntry& entry, const struct stat& st) {
  for (const auto& piece : pieces_)
    if (!piece->ByStat(entry, st))
      return;
  Slot& slot = *slots_[static_cast<size_t>(entry.Thread())];
  auto& dir = *static_cast<Dir*>(entry.Dir().Data);
  if (!dir.HasText.load(std::memory_order_acquire))
    MakeText(slot, dir);
  std::string_view name = entry.Name();
  auto size = static_cast<std::uint16_t>(std::min<size_t>(name.size(), 0xFFFF));
  // The name lies right behind its entry in one block, so both live equally long.
  void* block = slot.arena.Allocate(sizeof(TFileEntry) + size, alignof(TFileEntry));
  char* copy = static_cast<char*>(block) + sizeof(TFileEntry);
  std::memcpy(copy, name.data(), size);
  std::int64_t bytes = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
  auto* made = new (block)
      TFileEntry(std::string_view(copy, size), slot.times.Pack(st.st_mtime), bytes, &dir.Place);
  // Counted only after the push: should that throw, Found does not include the entry.
  slot.run.Push(MakeSortRecord(made, made->Name()));
  // Only this thread writes its count.
  slot.found.store(slot.found.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (fresh_) {
    slot.fresh.push_back(made);
    if (slot.fresh.size() >= kFreshMost)
      HandOn(slot, entry.Thread());
  }
}

void TSearchQuery::HandOn(Slot& slot, int thread) {
  if (slot.fresh.empty())
    return;
  // The span lies over slot.fresh, which is emptied next, so the receiver must not keep it; the
  // entries themselves stay in the arena.
  fresh_(thread, std::span<TFileEntry* const>(slot.fresh.data(), slot.fresh.size()));
  slot.fresh.clear();
}

void TSearchQuery::Pause(int thread) {
  if (fresh_)
    HandOn(*slots_[static_cast<size_t>(thread)], thread);
}

void TSearchQuery::ThreadDone(int thread, const std::atomic<bool>& /*stop*/) {
  Slot& slot = *slots_[static_cast<size_t>(thread)];
  if (fresh_)
    HandOn(slot, thread);
  // What this thread found goes in order now, beside the others.
  slot.run.Sort();
}

void TSearchQuery::Finish(TFileCollection& list, TSearchProblems& problems, int threads) {
  std::vector<TSortRun*> runs;
  try {
    // Room for all runs is made first, so that the push_back below cannot fail after an arena has
    // been adopted.
    runs.reserve(slots_.size());
  } catch (const std::bad_alloc&) {
    problems.OutOfMemory = true;
    return;
  }
  for (auto& slot : slots_) {
    try {
      list.AdoptArena(std::move(slot->arena));
      runs.push_back(&slot->run);
    } catch (const std::bad_alloc&) {
      // No room to keep this thread's arena: its entries go with it.
      problems.OutOfMemory = true;
    }
  }
  try {
    // After running out of heap the merge must give memory back as it
    // goes; otherwise the threads share it.
    if (problems.OutOfMemory)
      MergeRuns(runs, list);
    else
      MergeRunsInParallel(runs, list, threads);
  } catch (const std::bad_alloc&) {
    problems.OutOfMemory = true;
  }
}
