#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/model/file_search.h"
#include "search/model/search_problems.h"
#include "search/order/file_collection.h"
#include "search/order/live_list.h"
#include "search/order/shown_list.h"
#include "search/query/search_options.h"
#include "search/walk/parallel_walk.h"
#include "tv/core/job.h"

class TFileEntry;

// The finder's model, with no view: the list of the last search, the
// search that runs, its count and what went wrong on its way. The views
// (the list, the counter, the dialog's title) watch it and only show.
//
// A search is a job of the event loop (tv/core/job.h): Search enters the
// mask's directory and starts the walk's threads, then returns; the loop
// serves the job, which tells the watchers how far the walk has come and
// shows them the matches found so far, already in the list's order (the
// live list, live_list.h); once the walk is over the list is the search's
// whole sorted list. Everything here runs on the screen's thread; only the
// walk's threads and the live list's run beside it.
class TFinderModel : public tv::TJob {
 public:
  enum class TState {
    Empty,     // no search yet
    Running,   // a search runs; the list is what it has shown so far
    Complete,  // the list is every match, sorted
    Stopped,   // stopped by the user: the list is what it showed then
  };
  // What changed, as told to the watchers.
  enum : unsigned {
    kDirEntered = 1,  // the search stands in the directory it walks
    kProgress = 2,    // the count of a running search moved on
    // The search is over: its lines and count are final. After a stop
    // that keeps the lines shown, told at once, then again once the list
    // that holds them is made, with the problems.
    kEnded = 4,
    kLines = 8,  // a running search shows more lines
    // The lines shown changed by an order or a filter applied (or one
    // could not be, for want of memory: ShownNoRoom).
    kShown = 16,
  };
  class TWatcher {
   public:
    virtual ~TWatcher() = default;
    virtual void FinderChanged(unsigned what) = 0;
  };

  explicit TFinderModel(TParallelWalk::Options options = {});
  ~TFinderModel() override;
  TFinderModel(const TFinderModel&) = delete;
  TFinderModel& operator=(const TFinderModel&) = delete;

  void Watch(TWatcher* watcher);
  void Unwatch(TWatcher* watcher);

  // Starts a search for `mask`; a search still running is stopped and
  // dropped, and the last list goes at once. Tells kDirEntered once the
  // search stands in the directory it walks, before the walk starts; a
  // search with nothing to walk (its directory could not be entered, no
  // memory) has ended, kEnded told, when this returns.
  void Search(const std::string& mask);
  // What the searches look for beside the names (Find with options); it
  // holds for every later search of this model.
  void SetSearchOptions(const TSearchOptions& options) { searchOptions_ = options; }
  const TSearchOptions& SearchOptions() const { return searchOptions_; }
  // The bytes of files the running search has read for their text.
  std::uint64_t BytesRead() const;
  // Asks a running search to stop; it ends at the loop's next turn.
  void Stop();
  // Waits for a running search to end, and ends it (kEnded).
  void Wait();
  // Takes `list` as the list of a search that has ended in `state`
  // (Complete or Stopped), with no problems, and tells kEnded. A search
  // still running is stopped and dropped first.
  void TakeList(std::unique_ptr<TFileCollection> list, TState state = TState::Complete);
  bool Serve() override;

  TState State() const { return state_; }
  bool Running() const { return state_ == TState::Running; }
  // The lines shown, which every view shows alike: the list as it stands
  // (while a search runs, the matches it has shown so far) in the order
  // chosen, narrowed to the names that pass the filter (TNameFilter). Both
  // hold for later searches too, and for a finder opened again on this
  // model. On a long list a new order or filter is applied beside the
  // screen's thread and told (kShown) once it shows; until then the lines
  // shown are those shown before.
  void SetOrder(TListOrder order);
  TListOrder Order() const { return shown_.Order(); }
  void SetFilter(std::string typed);
  const std::string& Filter() const { return shown_.Filter(); }
  // The last order or filter asked for could not be applied for want of
  // memory: the one shown before holds again. Until the next is asked.
  bool ShownNoRoom() const { return shownNoRoom_; }
  // Waits until the order and filter asked for show (kShown told).
  void WaitShown();
  int Count() const;
  const TFileEntry& At(int item) const;
  // Where `entry`, a line of this list, stands among the lines shown; -1
  // when it is not shown. Its lines keep their entries from a running
  // search's first lines to its end; a new search (or list) makes a new
  // Generation.
  int IndexOf(const TFileEntry& entry) const;
  // The lines of the list before the filter (the M of "N of M").
  std::uint64_t Total() const { return static_cast<std::uint64_t>(BaseCount()); }
  // The lines shown are the whole list as it stands in its own order.
  bool ShowsWholeList() const { return list_ != nullptr && !ShowsLive() && shown_.AsBase(); }
  std::uint64_t Generation() const { return generation_; }
  // The lines shown now, in order (a copy of them).
  std::vector<const TFileEntry*> Lines() const;
  // The whole list, once a search has ended; null before and while one
  // runs, and until it is made after a stop.
  const TFileCollection* List() const { return list_.get(); }
  // Matches found by a running search as last told (kProgress), else the
  // list's count.
  std::uint64_t Found() const;
  // The count as the counter shows it: "" before the first search.
  std::string CountText() const;
  const TSearchProblems& Problems() const { return problems_; }
  // The last list came from an index checked against the disk, which read
  // so many directories afresh; or an index could not be used, and why.
  bool FromIndex() const { return fromIndex_; }
  std::uint64_t DirsAfresh() const { return dirsAfresh_; }
  const std::string& IndexProblem() const { return indexProblem_; }
  // The last search could not even begin for want of memory.
  bool NoMemoryToBegin() const { return noMemory_; }

  // The mask of the last search, as given.
  const std::string& Mask() const { return mask_; }
  // The directory the last search walked, "C:\WORK"; "" when it walked none.
  const std::string& SearchDir() const { return searchDir_; }
  // What the running search looks for, "C:\WORK\*.TXT".
  std::string Shown() const;
  // The current directory when the last search began; it ended there.
  const std::string& StartDir() const { return startDir_; }
  // How long the running search has run.
  std::chrono::steady_clock::duration Elapsed() const;

 private:
  // Stops and drops a running search, or drops the last list.
  void Drop();
  // Whether the lines shown are the live list's.
  bool ShowsLive() const { return live_ && (Running() || keeping_); }
  // The live list, handed the walk's fresh entries.
  void StartLive();
  void End();
  void Tell(unsigned what);

  // The list the lines shown are made of, in the list's own order: the
  // running search's lines so far, then its whole list. The shown list
  // reads it through BaseLines alone.
  int BaseCount() const;
  const TFileEntry& BaseAt(int item) const;
  int BaseIndexOf(const TFileEntry& entry) const;
  TShownList::TBase BaseLines() const;
  // The base changed: the shown list follows, and the watchers are told
  // `what`, with kShown when the lines shown changed with it.
  void Rebase(unsigned what);

  TParallelWalk::Options options_;
  TSearchOptions searchOptions_;
  std::vector<TWatcher*> watchers_;
  std::unique_ptr<TFileSearch> search_;
  // Beside a running search, and shown while it runs; it goes before the
  // entries it points at (with the next search, or the model).
  std::unique_ptr<TLiveList> live_;
  std::unique_ptr<TFileCollection> list_;
  std::uint64_t generation_ = 0;
  TSearchProblems problems_;
  bool fromIndex_ = false;
  std::uint64_t dirsAfresh_ = 0;
  std::string indexProblem_;
  TState state_ = TState::Empty;
  bool noMemory_ = false;
  // Stopped, keeping the live list's lines: they are shown until the list
  // that holds them has been made.
  bool keeping_ = false;
  std::string mask_;
  std::string searchDir_;
  std::string pattern_;
  std::string startDir_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point nextProgress_;
  std::uint64_t found_ = 0;
  TShownList shown_;
  bool shownNoRoom_ = false;
  // While the base changes, a change of the lines shown is told with it.
  bool holdShown_ = false;
  bool heldShown_ = false;
};
