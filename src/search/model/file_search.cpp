#include "search/model/file_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <new>

#include "dos/current_dir.h"
#include "dos/drives.h"
#include "dos/heap.h"
#include "dos/pseudo_mounts.h"
#include "search/index/index_place.h"
#include "search/model/background_free.h"
#include "search/model/beside_threads.h"
#include "search/model/index_update.h"
#include "search/model/search_threads.h"
#include "search/order/ordered_runs.h"
#include "search/query/option_pieces.h"
#include "search/query/search_mask.h"
#include "tv/core/text.h"

namespace {

constexpr int kMaskMax = 79;
// A walking thread only for each this much of the heap left: each holds
// slabs and chunks of its own, so that on a small heap more threads would
// keep fewer entries than one.
constexpr std::int64_t kHeapPerThread = 4 << 20;
// Kept aside during a search so that, should the heap run out, there is
// room left to merge what was found, to show it and to say what happened.
constexpr size_t kReserveBytes = 64 * 1024;

// The start directory of a search whose working directory is gone.
constexpr const char* kWorkingDir = "the working directory";

// "D:": a drive's current directory.
bool IsDriveAlone(const std::string& dir) {
  return dir.size() == 2 && dir[1] == ':';
}

bool HoldsWildcards(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

}  // namespace

size_t TFileSearch::ReserveBytes(int threads) {
  // And the ordered list's end.
  return kReserveBytes + TOrderedRuns::EndBytes(threads);
}

TFileSearch::TFileSearch(const std::string& mask, TParallelWalk::Options options)
    : mask_(mask), options_(std::move(options)) {
  if (options_.Threads <= 0)
    options_.Threads = TParallelWalk::DefaultThreads();
}

TFileSearch::~TFileSearch() {
  // Held by a plain call of the allocation function: a new-expression
  // whose memory is never touched may be left out by the optimiser.
  ::operator delete(reserve_);
}

bool TFileSearch::Begin() {
  // A list given back beside the screen may still hold the room this
  // search needs.
  WaitForBackgroundFreeIfShort();
  // The threads follow the heap that is left.
  options_.Threads = static_cast<int>(
      std::clamp<std::int64_t>(dos::MemAvail() / kHeapPerThread, 1, std::max(options_.Threads, 1)));
  try {
    std::string mask = tv::CutToWidth(mask_, kMaskMax);
    reserve_ = ::operator new(ReserveBytes(options_.Threads));
    result_.Files = std::make_unique<TFileCollection>(500, 100);
    // Room for every walking thread's arena, so that the list can always
    // take them.
    result_.Files->ReserveArenas(static_cast<size_t>(options_.Threads));
    result_.StartDir = dos::GetDir();
    startPlace_ = dos::CurrentPlace();
    mask_ = std::move(mask);
  } catch (const std::bad_alloc&) {
    ::operator delete(reserve_);
    reserve_ = nullptr;
    result_.Files.reset();
    return false;
  }
  TSearchProblems& problems = result_.Problems;
  try {
    TSearchMask split = SplitMask(mask_);
    pattern_ = split.Pattern;
    ignoredDir_ = split.IgnoredDir;
    entered_ = true;
    if (!split.Relative) {
      dos::Status s;
      if (HoldsWildcards(split.Dir)) {
        problems.StartReason = "wildcards belong in the file name, not in the directory";
        entered_ = false;
      } else if (!(s = dos::ChDir(split.Dir)).Ok()) {
        problems.StartError = s.Code;
        problems.StartReason = s.Message();
        problems.StartOsError = s.OsError;
        entered_ = false;
      }
      // A directory that names no drive or goes above a root has no full
      // path: it is named as the mask gives it.
      bool asGiven = problems.StartError == dos::DosError::InvalidDrive ||
                     problems.StartError == dos::DosError::AboveRoot;
      if (!entered_)
        problems.StartDir = asGiven ? split.Dir : dos::FExpand(split.Dir);
    }
    // A search of the current directory where the program's working
    // directory was removed has nothing to search: the root that stands
    // in for it is not where the user stands.
    if (int lost = dos::WorkingDirLost();
        entered_ && lost != 0 && (split.Relative || IsDriveAlone(split.Dir))) {
      problems.StartDir = kWorkingDir;
      problems.StartReason = dos::Status::FromErrno(lost).Message();
      problems.StartOsError = lost;
      entered_ = false;
    }
    if (entered_)
      searchDir_ = dos::GetDir();
  } catch (const std::bad_alloc&) {
    problems.OutOfMemory = true;
    entered_ = false;
  }
  return true;
}

void TFileSearch::Start() {
  if (!entered_ || result_.Problems.OutOfMemory)
    return;
  TSearchProblems& problems = result_.Problems;
  try {
    std::string text = searchDir_;
    if (text.empty() || text.back() != '\\')
      text += '\\';
    const dos::Drive* drive = dos::FindDrive(0);
    bool atRoot = drive != nullptr && drive->Dirs.empty();
    query_ = std::make_unique<TSearchQuery>(text, atRoot);
    query_->OnWalked(onWalked_);
    query_->Add(std::make_unique<TWildcardPiece>(pattern_));
    if (!AddOptionPieces())
      return;
    // A query that cannot match walks nothing.
    if (query_->MatchesNothing())
      return;
    options_.Skip = SkippedDevicesNow();
    if (options_.Pool == nullptr)
      options_.Pool = &SearchThreads();
    StartSource();
    // The walk reads through descriptors from here on; the process's
    // working directory is the DOS layer's current one.
    int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      int error = errno;
      walk_.reset();
      indexWalk_ = nullptr;
      problems.SkippedDirs = 1;
      problems.FirstSkipped = searchDir_;
      problems.FirstSkippedReason = dos::Status::FromErrno(error).Message();
      problems.FirstSkippedOsError = error;
      problems.NothingSearched = true;
      return;
    }
    walk_->Start(fd);
    startText_ = std::move(text);
  } catch (const std::bad_alloc&) {
    problems.OutOfMemory = true;
  }
}

void TFileSearch::StartSource() {
  // A walk that a test watches (AfterRead) is the disk's.
  if (!searchOptions_.NoIndex && !options_.AfterRead) {
    char here[PATH_MAX];
    std::string rel;
    std::string folder = IndexFolder();
    std::shared_ptr<const TIndexStore> store;
    if (getcwd(here, sizeof here) != nullptr)
      store = FindIndexFor(folder, here, rel, result_.IndexProblem);
    std::uint32_t start = store ? store->Find(rel) : kIndexNone;
    if (start != kIndexNone) {
      TIndexWalk::Options options;
      options.Threads = options_.Threads;
      options.Pool = options_.Pool;
      options.Skip = options_.Skip;
      auto walk = std::make_unique<TIndexWalk>(*query_, store, start, rel, options);
      indexWalk_ = walk.get();
      indexFile_ = IndexFileFor(folder, store->Root());
      walk_ = std::move(walk);
      return;
    }
  }
  walk_ = std::make_unique<TParallelWalk>(*query_, options_);
}

bool TFileSearch::AddOptionPieces() {
  const TSearchOptions& o = searchOptions_;
  // Cheapest first: the directories left out and the kind from the
  // listing, the size and the date from the stat, the text from the file.
  if (!o.LeaveOut.empty())
    query_->Add(std::make_unique<TLeaveOutPiece>(o.LeaveOut));
  if (o.MaxDepth >= 0)
    query_->Add(std::make_unique<TDepthPiece>(o.MaxDepth));
  if (o.OneFileSystem) {
    // The walk starts in the working directory: its device is the one.
    struct stat here {};
    if (stat(".", &here) == 0)
      query_->Add(std::make_unique<TOneDevicePiece>(here.st_dev));
  }
  if (o.Kind != TEntryKind::Both)
    query_->Add(std::make_unique<TKindPiece>(o.Kind));
  if (o.MinSize >= 0 || o.MaxSize >= 0)
    query_->Add(std::make_unique<TSizePiece>(o));
  if (o.DateLimited())
    query_->Add(std::make_unique<TDatePiece>(o.DateBounds(std::time(nullptr))));
  if (!o.Containing.Text.empty()) {
    std::string error;
    std::shared_ptr<const TTextMatcher> matcher = o.Matcher;
    if (!matcher || matcher->Query() != o.Containing)
      matcher = TTextMatcher::Make(o.Containing, &error);
    if (!matcher) {
      // The dialog and the command line refuse such a text before.
      result_.Problems.StartDir = searchDir_;
      result_.Problems.StartReason = "the text cannot be searched for: " + error;
      return false;
    }
    auto piece = std::make_unique<TTextPiece>(std::move(matcher));
    textPiece_ = piece.get();
    query_->Add(std::move(piece));
  }
  query_->EnterHidden(o.Hidden);
  return true;
}

std::uint64_t TFileSearch::BytesRead() const {
  return walk_ && textPiece_ != nullptr ? textPiece_->BytesRead() : 0;
}

void TFileSearch::Stop() {
  stopped_ = true;
  if (textPiece_ != nullptr)
    textPiece_->Stop();
  if (walk_)
    walk_->Stop();
}

void TFileSearch::Abandon() {
  abandoned_ = true;
  if (TOrderedRuns* order = Order())
    order->Abandon();
  Stop();
}

bool TFileSearch::Walked() const {
  return !walk_ || walk_->Done();
}

TOrderedRuns* TFileSearch::Order() const {
  return query_ ? query_->Order() : nullptr;
}

void TFileSearch::Wait(int ms) {
  if (walk_)
    walk_->WaitDone(ms);
}

std::uint64_t TFileSearch::Found() const {
  return walk_ ? query_->Found() : 0;
}

void TFileSearch::EndWalk() {
  if (walkEnded_ || !result_.Files)
    return;
  walkEnded_ = true;
  TSearchProblems& problems = result_.Problems;
  // The walk's directories name what could not be read, before they go.
  if (walk_) {
    TWalkEnd walked = walk_->Finish();
    problems.DescriptorLimit = walked.DescriptorLimit;
    problems.OutOfMemory = problems.OutOfMemory || walked.OutOfMemory;
    result_.Stopped = stopped_ && walk_->Stopped();
    try {
      NoteWalkFailures(query_->Failures(), startText_, true, problems);
      if (textPiece_ != nullptr)
        NoteWalkFailures(textPiece_->Unread(), startText_, false, problems);
      // The first directory that could not be read is the start itself:
      // nothing was.
      const TWalkFailures::TFailure& first = query_->Failures().FirstDir();
      problems.NothingSearched =
          walked.DescriptorLimit > 0 || (first.Dir != nullptr && first.Dir->Parent() == nullptr);
    } catch (const std::bad_alloc&) {
      problems.OutOfMemory = true;
    }
    if (indexWalk_ != nullptr) {
      result_.FromIndex = true;
      result_.DirsAfresh = indexWalk_->DirsAfresh();
      // What changed goes into the index, beside the list, so the next
      // search replays it; the index is only ever sooner, never different:
      // a failure costs nothing but time. A stopped search read only part.
      indexWalk_ = nullptr;
      if (!stopped_)
        UpdateIndexInBackground(
            std::unique_ptr<TIndexWalk>(static_cast<TIndexWalk*>(walk_.release())),
            std::move(indexFile_));
    }
    // Its directories go: the list keeps its own.
    walk_.reset();
  }
  // What was kept aside pays for the end, once no walking thread is left
  // to take it.
  ::operator delete(reserve_);
  reserve_ = nullptr;
  // The list has room for them (Begin).
  if (query_)
    query_->GiveArenas(*result_.Files);
}

TSearchResult TFileSearch::Finish() {
  if (!result_.Files)
    return std::move(result_);
  TSearchProblems& problems = result_.Problems;
  EndWalk();
  TOrderedRuns* order = Order();
  if (order != nullptr && !abandoned_ && !order->Merged()) {
    // No screen ran the end beside: everything placed is shown and listed
    // (unless a screen froze what it showed).
    order->SortRests();
    order->Take();
    try {
      order->MergeInto(*result_.Files, order->Runs(), RunTogether);
    } catch (const std::bad_alloc&) {
      problems.OutOfMemory = true;
    }
  }
  textPiece_ = nullptr;
  // With no list to keep the arenas, the entries go with the query.
  query_.reset();
  result_.Count = result_.Files->Count();
  if (result_.Count == 0 && !mask_.empty()) {
    problems.LeadingBlank = mask_.front() == ' ';
    problems.TrailingBlank = mask_.back() == ' ';
    // With options, finding nothing need not be the mask's doing; ";" and
    // blanks alone name nothing, a directory no more than a file.
    if (entered_ && !searchOptions_.Filters() &&
        mask_.find_first_not_of(" ;") != std::string::npos) {
      TSearchMask split;
      split.Pattern = pattern_;
      split.IgnoredDir = ignoredDir_;
      try {
        NoteMaskHints(split, searchDir_, problems);
      } catch (const std::bad_alloc&) {
        // A hint is not worth the list.
      }
    }
  }
  try {
    ReturnToDir(startPlace_, problems);
  } catch (const std::bad_alloc&) {
    // Even the reserve did not pay for the way back: the user is told
    // that memory ran out, and the list is kept.
    problems.OutOfMemory = true;
  }
  return std::move(result_);
}

TSkippedDevices SkippedDevicesNow() {
  TSkippedDevices skip;
  for (const dos::PseudoFileSystem& fs : dos::PseudoFileSystems()) {
    skip.Pseudo.push_back(fs.Dev);
    if (fs.Automount) {
      skip.AutomountDevs.push_back(fs.Dev);
      skip.AutomountNames.push_back(fs.Name);
    }
  }
  return skip;
}

TSearchResult RunFileSearch(const std::string& mask,
                            const std::function<void()>& atStart,
                            TParallelWalk::Options options,
                            const TSearchOptions& searchOptions) {
  TFileSearch search(mask, std::move(options));
  search.SetSearchOptions(searchOptions);
  if (!search.Begin())
    return {};
  if (search.Entered()) {
    try {
      if (atStart)
        atStart();
      search.Start();
    } catch (const std::bad_alloc&) {
      search.OutOfMemory();
    }
  }
  return search.Finish();
}

void ReturnToDir(const dos::DirPlace& start, TSearchProblems& problems) {
  // Where the search did not move, there is no way back to find: the
  // start may be one the process holds but cannot reach by its names.
  if (dos::AtPlace(start))
    return;
  dos::Status s = dos::EnterPlace(start);
  if (s.Ok())
    return;
  problems.LostStartDir = dos::PlaceText(start);
  problems.LostReason = s.Message();
  // The nearest ancestor that is still there, the drive's root the last.
  dos::DirPlace up = start;
  up.Id.reset();
  while (!up.Dirs.empty()) {
    up.Dirs.pop_back();
    if (dos::EnterPlace(up).Ok())
      return;
  }
}
