#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "search/query/search_options.h"
#include "search/walk/thread_pool.h"
#include "tv/core/job.h"

class TFileEntry;

// The lines the views show of a list: its lines (the base, in the list's
// own order) in the order the user chose, narrowed to the names that pass
// the typed filter (TNameFilter). Every view reads the same shown lines, so
// the screen, the printout and a saved list agree.
//
// In the list's own order with no filter the shown lines are the base's
// themselves and cost nothing. Otherwise they are a view of their own,
// made at once while the base is small and beside the screen's thread when
// it is not: the screen goes on showing the lines it had (their entries
// stay until Drop) until the new ones are made, and a job of the event
// loop hands them over. A newer order or filter replaces work still
// running for an older one; a base that grows meanwhile (a running search)
// is taken up by the next piece of work, so the lines shown keep up as
// they come. Everything here but that work runs on the screen's thread;
// the work runs as jobs of a pool of threads, one job at a time that takes
// what is asked until nothing is left, and a filter's parts beside it.
class TShownList : public tv::TJob {
 public:
  // What the shown lines are made of: the base's lines, in the list's own
  // order (EntryBefore).
  struct TBase {
    size_t Count = 0;
    // Copies lines [begin, end) into `out`; may be called on any thread
    // while this is held, and the entries stay until Drop.
    std::function<void(size_t begin, size_t end, const TFileEntry** out)> Copy;
  };

  // A base of up to this many lines is shown in an order or filter at
  // once, on the screen's thread.
  static constexpr size_t kAtOnceMost = 4096;
  // The work beside runs on `pool` (none: the screen's thread does it).
  explicit TShownList(TThreadPool* pool, size_t atOnceMost = kAtOnceMost);
  ~TShownList() override;
  TShownList(const TShownList&) = delete;
  TShownList& operator=(const TShownList&) = delete;

  // Told on the screen's thread when the shown lines changed by an order
  // or a filter applied, from Serve or Wait (or from the call that asked,
  // when it was applied at once). `noRoom`: the last asked could not be
  // applied for want of memory, and the order and filter shown before hold
  // again; or those shown found no room for a grown base, and the base's
  // own lines show (its own order, no filter), none left out.
  std::function<void(bool noRoom)> OnShown;

  // The order and the filter asked for (shown once they are applied).
  void SetOrder(TListOrder order);
  TListOrder Order() const { return order_; }
  void SetFilter(std::string typed);
  const std::string& Filter() const { return filter_; }

  // The base changed: more lines of a running search, or a whole list of
  // the same entries. A change of the lines shown at once is told.
  void Rebase(TBase base);
  // The base's entries are about to go: the work on them is stopped (and
  // waited for, which is short), and until the next Rebase no line shows.
  void Drop();

  // The lines shown are the base's as they stand (the list's own order, no
  // filter); else Count, At and IndexOf tell them.
  bool AsBase() const { return view_ == nullptr; }
  int Count() const;
  const TFileEntry& At(int item) const;
  // Among the lines shown; -1 when it is not one of them.
  int IndexOf(const TFileEntry& entry) const;

  // An order or filter asked for is not shown yet.
  bool Pending() const;
  // Waits until what was asked is shown (or could not be), and tells it.
  void Wait();
  bool Serve() override;

 private:
  using TLines = std::vector<const TFileEntry*>;
  struct TWork {
    std::uint64_t BaseSerial = 0;
    TBase Base;
    TListOrder Order = TListOrder::Name;
    std::string Filter;
  };
  struct TResult {
    TListOrder Order = TListOrder::Name;
    std::string Filter;
    std::shared_ptr<const TLines> Lines;  // null: no room
  };
  // The base in one order, kept while the filter changes over it, and the
  // lines of the last filter made over it: a filter typed further (a
  // narrower one) looks at those alone.
  struct TOrdered {
    std::uint64_t BaseSerial = 0;
    TListOrder Order = TListOrder::Name;
    std::shared_ptr<const TLines> Lines;
    std::string Filter;
    std::shared_ptr<const TLines> Filtered;
  };

  bool AsBaseAsked() const { return order_ == TListOrder::Name && filter_.empty(); }
  // The order and filter asked for, applied to the base, at once or by the
  // worker. `replace`: work still running is for what no longer holds.
  void Apply(bool replace);
  // The lines `work` asks for; null once `stop` is set. A filter's parts
  // run on `pool` too, when one is given. Throws std::bad_alloc.
  static std::shared_ptr<const TLines> Make(const TWork& work,
                                            const std::atomic<bool>& stop,
                                            TOrdered* kept,
                                            TThreadPool* pool);
  void Take(TResult result);
  // Under mutex_: a job takes what is asked (and what is to be freed), if
  // none does yet; false when none could be started.
  bool StartWork();
  // The job: what is asked, until nothing is left.
  void Work();
  void Tell(bool noRoom);

  const size_t atOnceMost_;
  TListOrder order_ = TListOrder::Name;
  std::string filter_;
  TBase base_;
  std::uint64_t baseSerial_ = 0;
  // What is shown, when it is not the base: the lines, their order and filter.
  std::shared_ptr<const TLines> view_;
  TListOrder viewOrder_ = TListOrder::Name;
  std::string viewFilter_;

  TThreadPool* const pool_;
  // The job and what it shares with the screen's thread, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<TWork> next_;
  std::optional<TResult> done_;
  bool busy_ = false;
  // A job runs (until nothing is left to do).
  bool working_ = false;
  bool quit_ = false;
  std::atomic<bool> stop_{false};
  // Lines no longer shown, for the worker to free.
  std::shared_ptr<const TLines> retired_;
  // The job's own while busy; the screen's thread's when it is not.
  TOrdered kept_;
  // Last: it waits for the job before the rest goes.
  std::unique_ptr<TPoolJobs> jobs_;
};
