#include "search/tree_walk.h"

#include <memory>
#include <utility>

#include "dos/attributes.h"
#include "dos/current_dir.h"
#include "dos/find.h"
#include "search/file_collection.h"
#include "search/file_entry.h"
#include "search/search_problems.h"

namespace {

// The current directory as entries name it: its full path with a
// backslash at the end, "C:\WORK\SUB\".
std::string CurrentDirText() {
  std::string dir = dos::GetDir();
  if (dir.empty() || dir.back() != '\\')
    dir += '\\';
  return dir;
}

}  // namespace

TTreeWalk::TTreeWalk(std::string pattern, TFileCollection& list, TSearchProblems& problems)
    : list_(list), problems_(problems) {
  // A slash cannot stand in a host name: such a pattern matches nothing,
  // as an empty one does.
  if (pattern.find('/') == std::string::npos)
    pattern_ = std::move(pattern);
}

void TTreeWalk::WalkTree() {
  Walk();
}

bool TTreeWalk::Walk() {
  // One reading of the directory gives both its matches and its
  // subdirectories; the subdirectories need no stat, only names and types.
  dos::SearchRec matches, subdirs;
  if (!dos::FindMatchesAndSubdirs(pattern_, dos::faAnyFile, matches, subdirs).Ok())
    return true;
  CollectMatches(matches);
  for (dos::Status s = dos::FindNext(subdirs); s.Ok(); s = dos::FindNext(subdirs)) {
    const dos::SearchRec& rec = subdirs;
    if (rec.Name.empty() || rec.Name[0] == '.' || !(rec.Attr & dos::faDirectory))
      continue;
    dos::Status in = dos::ChDirChild(rec.Name);
    if (!in.Ok()) {
      // Left out; the walk goes on with the next one.
      if (problems_.SkippedDirs++ == 0) {
        problems_.FirstSkipped = CurrentDirText() + rec.Name;
        problems_.FirstSkippedReason = in.Message();
      }
      continue;
    }
    if (!Walk())
      return false;
    dos::Status out = dos::ChDir("..");
    if (!out.Ok()) {
      problems_.BrokenAt = dos::GetDir();
      problems_.BrokenReason = out.Message();
      return false;
    }
  }
  return true;
}

void TTreeWalk::CollectMatches(dos::SearchRec& matches) {
  dos::Status s = dos::FindNext(matches);
  if (!s.Ok())
    return;
  std::string dir = CurrentDirText();
  for (; s.Ok(); s = dos::FindNext(matches)) {
    auto entry = std::make_unique<TFileEntry>(matches, dir);
    list_.Insert(entry.get());
    entry.release();
  }
}
