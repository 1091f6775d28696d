#include "search/file_search.h"

#include <new>

#include "dos/current_dir.h"
#include "search/search_mask.h"
#include "search/tree_walk.h"
#include "tv/core/text.h"

namespace {

constexpr int kMaskMax = 79;
// Kept aside during a search so that, should the heap run out, there is
// room left to show what was found and to say what happened.
constexpr size_t kReserveBytes = 64 * 1024;

// Held by a plain call of the allocation function: a new-expression whose
// memory is never touched may be left out by the optimiser, and then
// nothing would be kept aside at all.
class TReserve {
 public:
  void Take() { block_ = ::operator new(kReserveBytes); }
  void Release() {
    ::operator delete(block_);
    block_ = nullptr;
  }
  ~TReserve() { Release(); }

 private:
  void* block_ = nullptr;
};

bool HoldsWildcards(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

}  // namespace

TSearchResult RunFileSearch(const std::string& maskText, const std::function<void()>& atStart) {
  TSearchResult result;
  TReserve reserve;
  std::string mask;
  try {
    mask = tv::CutToWidth(maskText, kMaskMax);
    reserve.Take();
    result.Files = std::make_unique<TFileCollection>(500, 100);
    result.StartDir = dos::GetDir();
  } catch (const std::bad_alloc&) {
    reserve.Release();
    result.Files.reset();
    return result;
  }

  // The heap may run out at any step up to the end of the walk, not only
  // while entries are collected; the reserve pays for what comes after.
  TSearchProblems& problems = result.Problems;
  try {
    TSearchMask split = SplitMask(mask);
    bool entered = true;
    if (!split.Relative) {
      dos::Status s;
      if (HoldsWildcards(split.Dir)) {
        problems.StartReason = "wildcards belong in the file name, not in the directory";
        entered = false;
      } else if (!(s = dos::ChDir(split.Dir)).Ok()) {
        problems.StartError = s.Code;
        problems.StartReason = s.Message();
        entered = false;
      }
      // A directory that names no drive or goes above a root has no full
      // path: it is named as the mask gives it.
      bool asGiven = problems.StartError == dos::DosError::InvalidDrive ||
                     problems.StartError == dos::DosError::AboveRoot;
      if (!entered)
        problems.StartDir = asGiven ? split.Dir : dos::FExpand(split.Dir);
    }
    if (entered) {
      if (atStart)
        atStart();
      TTreeWalk(split.Pattern, *result.Files, problems).WalkTree();
    }
  } catch (const std::bad_alloc&) {
    problems.OutOfMemory = true;
  }
  reserve.Release();
  result.Count = result.Files->Count();
  if (result.Count == 0 && !mask.empty()) {
    problems.LeadingBlank = mask.front() == ' ';
    problems.TrailingBlank = mask.back() == ' ';
  }
  try {
    ReturnToDir(result.StartDir, problems);
  } catch (const std::bad_alloc&) {
    // Even the reserve did not pay for the way back: the user is told
    // that memory ran out, and the list is kept.
    problems.OutOfMemory = true;
  }
  return result;
}

void ReturnToDir(const std::string& dir, TSearchProblems& problems) {
  dos::Status s = dos::ChDir(dir);
  if (s.Ok())
    return;
  problems.LostStartDir = dir;
  problems.LostReason = s.Message();
  // The nearest ancestor that is still there.
  std::string up = dir;
  while (true) {
    size_t cut = up.find_last_of('\\');
    if (cut == std::string::npos)
      return;
    if (cut > 0 && up[cut - 1] == ':') {
      if (up.size() == cut + 1)
        return;  // the root itself failed
      up.resize(cut + 1);
    } else {
      up.resize(cut);
    }
    if (dos::ChDir(up).Ok())
      return;
  }
}
