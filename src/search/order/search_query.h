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
//               thread it comes on, and its sort record in the thread's
//               run of the ordered list (ordered_runs.h);
//   Finish      the arenas given to the list.
// The list's order is made by the ordered list, beside the walk.
//
// To add a predicate: write a TQueryPiece, and Add it to the query that
// TFileSearch builds; neither the walk nor this file change for it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/query/query_piece.h"
#include "search/walk/walk_failures.h"
#include "search/walk/walk_visitor.h"

class TFileCollection;
class TOrderedRuns;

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
  // Called on the walking thread that finishes last, once every thread
  // has (the walk's own count of them may follow a moment later); before
  // the walk.
  void OnWalked(std::function<void()> told) { onWalked_ = std::move(told); }
  // Whether every walking thread has finished.
  bool ThreadsDone() const;
  // Whether no entry can be listed: the search then walks nothing.
  bool MatchesNothing() const;
  // Entries made so far; any thread may ask.
  std::uint64_t Found() const;
  // The ordered list of the entries, once the walk has been prepared;
  // null before.
  TOrderedRuns* Order() const { return order_.get(); }

  // Once the walk has finished: gives the arenas, which hold every entry
  // and directory, to `list` (the ordered list puts the entries in it).
  // Throws std::bad_alloc unless the list has room for one arena for each
  // walking thread (ReserveArenas); the arenas then stay here.
  void GiveArenas(TFileCollection& list);
  // Once the walk has finished, where no screen runs the list's end: gives
  // the arenas to `list` and appends every entry placed, in the list's
  // order (the ordered list's end on this thread); false when the heap ran
  // out on the way.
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

  std::string startText_;
  bool atDriveRoot_;
  bool enterHidden_ = false;
  // What the first piece that looks past the name needs: the entries are
  // stat'ed by opening them when it reads the files.
  TQueryPiece::TNeeds firstNeeds_ = TQueryPiece::TNeeds::Nothing;
  std::vector<std::unique_ptr<TQueryPiece>> pieces_;
  TWalkFailures failures_;
  // One per walking thread, written only by its thread until Finish.
  std::vector<std::unique_ptr<Slot>> slots_;
  std::unique_ptr<TOrderedRuns> order_;
  std::function<void()> onWalked_;
  std::atomic<int> threadsDone_{0};
};
