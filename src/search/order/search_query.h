#pragma once

// The query of a search: what an entry must be to be listed (its pieces,
// query_piece.h), and the list's entries made as the walk finds them. It
// is the walk's visitor (walk_visitor.h):
//   Visit       every piece's ByName; a directory is entered unless hidden
//               (its name starts with a point) and hidden ones are not
//               asked for; at a drive's root there is no "." and "..";
//   OpenedDir   the directory's record: its parent and its name (its text
//               is made only where it is shown), noted for the ranking;
//   Take        every piece's ByStat, then the entry, in the arena of the
//               thread it comes on, and its sort record in the thread's run;
//   ThreadDone  the final sort (sort_run.h) on the walk's threads: the
//               directories ranked, the runs sorted and merged (on one
//               thread, the live list's lines instead, when it has all);
//   Finish      the arenas given to the list, the sorted entries taken.
// A live list may ask for the entries as they are made (OnFresh).
//
// To add a predicate: write a TQueryPiece, and Add it to the query that
// TFileSearch builds; neither the walk nor this file change for it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "search/order/kept_lines.h"
#include "search/query/query_piece.h"
#include "search/walk/walk_failures.h"
#include "search/walk/walk_visitor.h"

class TFileCollection;
class TFileEntry;
class TFinalSort;

class TSearchQuery : public TWalkVisitor {
 public:
  // `startText` names the directory the walk begins in, "C:\WORK\";
  // `atDriveRoot`: it is a drive's root, which has no "." and "..".
  TSearchQuery(std::string startText, bool atDriveRoot);
  ~TSearchQuery() override;

  // Before the walk starts.
  void Add(std::unique_ptr<TQueryPiece> piece);
  // Whether directories whose names begin with a point are entered too.
  void EnterHidden(bool enter) { enterHidden_ = enter; }
  // Fresh entries, handed on the walking thread that made them (`thread`)
  // whenever it finishes a directory or a batch of a directory's entries,
  // and at the latest every few thousand. The entries stay where they are
  // until Finish gives them to the list (or the query goes); they are in no
  // order. Before the walk starts.
  using FreshEntries = std::function<void(int thread, std::span<TFileEntry* const> entries)>;
  void OnFresh(FreshEntries sink) { fresh_ = std::move(sink); }
  // Where one thread walks, and the fresh entries go to a list that keeps
  // them in the list's order (the live list), that list is the search's
  // and the walk's thread sorts nothing: once it has handed on its last
  // entries, it asks for every line found (`found` of them), and sorts
  // only when it gets none. Before the walk starts.
  using WalkedLines = std::function<TKeptLines(std::uint64_t found, const std::atomic<bool>& stop)>;
  void OnWalked(WalkedLines lines) { walked_ = std::move(lines); }

  // Whether no entry can be listed: the search then walks nothing.
  bool MatchesNothing() const;
  // Entries made so far; any thread may ask.
  std::uint64_t Found() const;
  // At a stop, once the walk has started: the list is to be `lines` only
  // (TFinalSort::Keep).
  void Keep(TKeptLines lines);

  // Once the walk has finished: gives the arenas to `list` and appends
  // the entries in the list's order, which the walk's threads have sorted;
  // false when the heap ran out on the way.
  bool Finish(TFileCollection& list);
  // What the walk could not read, as it told the query.
  const TWalkFailures& Failures() const { return failures_; }

  // The walk's visitor.
  void Prepare(int threads) override;
  void* OpenedDir(const TWalkDir& walked, int thread) override;
  unsigned Visit(TWalkEntry& entry) override;
  void Take(TWalkEntry& entry, const struct stat& st) override;
  void Failed(const TWalkDir& dir, std::string_view name, int error) override;
  void Pause(int thread) override;
  void ThreadDone(int thread, const std::atomic<bool>& stop) override;
  int FilesOpenedPerThread() const override;

 private:
  struct Dir;
  struct Slot;
  void HandOn(Slot& slot, int thread);
  // One thread walks, beside a list that keeps its lines in order
  // (OnWalked): that list is likely the search's.
  bool LiveListSorts() const { return slots_.size() == 1 && fresh_ && walked_; }

  std::string startText_;
  bool atDriveRoot_;
  bool enterHidden_ = false;
  // What the first piece that looks past the name needs: the entries are
  // stat'ed by opening them when it reads the files.
  TQueryPiece::TNeeds firstNeeds_ = TQueryPiece::TNeeds::Nothing;
  std::vector<std::unique_ptr<TQueryPiece>> pieces_;
  FreshEntries fresh_;
  TWalkFailures failures_;
  WalkedLines walked_;
  // One per walking thread, written only by its thread until Finish.
  std::vector<std::unique_ptr<Slot>> slots_;
  // The end of the walk, shared by its threads.
  std::unique_ptr<TFinalSort> final_;
  // The thread that prepared the walk: a walking thread that could not
  // start is said to be done there, and leaves the final sort.
  std::thread::id starter_;
};
