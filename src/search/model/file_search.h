#pragma once

// The finder's search, with no view: the mask is split, its directory
// entered (the DOS layer's current drive and directory, when the mask is
// relative), the tree below walked on a few threads into a new sorted
// list, and the start directory entered again. Parts:
//   search_mask      the mask's directory part and pattern
//   search_query     what is looked for (its pieces: the wildcard...),
//                    the entries, as the walk's visitor
//   parallel_walk    the walk: pool, queue, descriptors, per-directory batches
//   ordered_runs     the list's order: one run per thread, merged once
//   file_collection  the list (file_entry, entry_arena, entry_order)
//   search_problems  what went wrong on the way, and its text
// A caller that keeps its screen alive drives TFileSearch step by step
// (Start, Walked, EndWalk, the ordered list's end beside the screen,
// Finish); RunFileSearch runs one whole.
//
// Running out of heap has one policy: the first allocation that fails
// stops the walk, every entry placed so far is kept and listed in order,
// and the memory kept aside from the start pays for the end.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dos/current_dir.h"
#include "search/index/index_walk.h"
#include "search/model/search_problems.h"
#include "search/order/file_collection.h"
#include "search/order/search_query.h"
#include "search/query/search_options.h"
#include "search/walk/parallel_walk.h"

class TOrderedRuns;
class TTextPiece;

// What one search gives.
struct TSearchResult {
  // The list, sorted; null only when there was no memory even to begin,
  // and then nothing else was done.
  std::unique_ptr<TFileCollection> Files;
  int Count = 0;
  TSearchProblems Problems;
  // The full path of the current directory when the search began; the
  // search returns to it.
  std::string StartDir;
  // The user stopped it: the list holds what was found until then.
  bool Stopped = false;
  // The list came from an index checked against the disk, which read so
  // many directories afresh (they had changed since it was made).
  bool FromIndex = false;
  std::uint64_t DirsAfresh = 0;
  // An index holds the directory but could not be used (the disk was
  // walked): which and why, as a command-line tool says it.
  std::string IndexProblem;
};

class TFileSearch {
 public:
  explicit TFileSearch(const std::string& mask, TParallelWalk::Options options = {});
  ~TFileSearch();

  // Keeps memory aside, splits the mask and enters its directory. False
  // when there was no memory even to begin: nothing was done.
  bool Begin();
  // Whether the search stands in the directory it walks (the mask's could
  // be entered); only then does Start walk.
  bool Entered() const { return entered_; }
  // Starts the walk's threads (or the index's, where one holds the
  // directory and the options allow).
  void Start();
  // Asks the walk to stop; Finish then gives what was found, sorted (or,
  // where a screen froze the ordered list, what it showed).
  void Stop();
  // Stops, and Finish then lists no entry: the list is dropped.
  void Abandon();
  // Whether the walk is over (walked only: the list is not made yet).
  bool Walked() const;
  // Waits at most `ms` milliseconds for the walk to end.
  void Wait(int ms);
  std::uint64_t Found() const;
  // The ordered list of what the walk found, once Start walks; null when
  // nothing is walked.
  TOrderedRuns* Order() const;
  // Once Walked: the walk's threads joined and its problems noted, the
  // memory kept aside given back for the end, the entries' arenas given
  // to the list. The ordered list's end (Take, then MergeInto into List()
  // beside the screen) may follow, then Finish.
  void EndWalk();
  // The list being made (MergeInto's), until Finish gives it.
  TFileCollection* List() const { return result_.Files.get(); }
  // The heap ran out for the ordered list's end (MergeInto threw).
  void EndOutOfMemory() { result_.Problems.OutOfMemory = true; }
  // Called on a walking thread once every one has finished (the walk's
  // end is then a moment away); before Start.
  void OnWalked(std::function<void()> told) { onWalked_ = std::move(told); }
  // Whether every walking thread has finished (Walked may follow a moment
  // later).
  bool ThreadsDone() const { return query_ && query_->ThreadsDone(); }
  // What is looked for beside the names (Find with options); before Start.
  void SetSearchOptions(const TSearchOptions& options) { searchOptions_ = options; }
  // The bytes of files read for their text so far.
  std::uint64_t BytesRead() const;
  // What the walk looks for, "*.TXT".
  const std::string& Pattern() const { return pattern_; }
  // The directory being walked, "C:\WORK".
  const std::string& SearchDir() const { return searchDir_; }
  // Notes that the heap ran out on the caller's way (while the search was
  // announced): the walk does not start.
  void OutOfMemory() { result_.Problems.OutOfMemory = true; }

  // Waits for the walk, gives its list (made here unless the ordered
  // list's end was run beside) and goes back to the start directory.
  TSearchResult Finish();

  // The memory kept aside while the walk runs, for the list's last steps.
  static size_t ReserveBytes(int threads);

 private:
  // The pieces of the search options after the wildcard; false when the
  // text cannot be searched for (nothing is walked then).
  bool AddOptionPieces();
  // The index's replay where an index holds the directory walked (and the
  // options allow), else the walk of the disk.
  void StartSource();

  std::string mask_;
  TParallelWalk::Options options_;
  TSearchResult result_;
  std::unique_ptr<TSearchQuery> query_;
  TSearchOptions searchOptions_;
  std::function<void()> onWalked_;
  // The query's text piece, when the text inside files is asked for.
  TTextPiece* textPiece_ = nullptr;
  // Where the search began, to go back to by identity.
  dos::DirPlace startPlace_;
  std::unique_ptr<TWalkSource> walk_;
  // The index walk_ replays, when it does.
  TIndexWalk* indexWalk_ = nullptr;
  std::string indexFile_;
  void* reserve_ = nullptr;
  std::string pattern_;
  std::string ignoredDir_;
  std::string searchDir_;
  // Where the walk began, "C:\\WORK\\": the start of the names of problems.
  std::string startText_;
  bool entered_ = false;
  bool stopped_ = false;
  bool abandoned_ = false;
  bool walkEnded_ = false;
};

// Runs a whole search for `mask` (cut to 79 cells). `atStart` is called
// once the search stands in the directory it walks, before the walk; the
// heap running out there counts as it does in the walk.
// The file systems mounted now that a walk does not enter: pseudo file
// systems and automount points.
TSkippedDevices SkippedDevicesNow();

TSearchResult RunFileSearch(const std::string& mask,
                            const std::function<void()>& atStart = {},
                            TParallelWalk::Options options = {},
                            const TSearchOptions& searchOptions = {});

// Changes back to `start`, by its directory's identity; when it is gone,
// to its nearest ancestor that can be entered. Notes in `problems` when it
// could not go back to `start` itself.
void ReturnToDir(const dos::DirPlace& start, TSearchProblems& problems);
