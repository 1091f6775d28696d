#include "finder/file_search.h"

#include <memory>
#include <utility>

#include "dos/attributes.h"
#include "dos/current_dir.h"
#include "dos/find.h"
#include "finder/file_collection.h"
#include "finder/file_entry.h"

std::string TrimLeft(std::string text) {
  size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimRight(std::string text) {
  size_t last = text.find_last_not_of(' ');
  text.resize(last == std::string::npos ? 0 : last + 1);
  return text;
}

bool IsRelativeMask(const std::string& mask) {
  std::string trimmed = TrimLeft(TrimRight(mask));
  if (trimmed.empty())
    return true;
  if (trimmed[0] == '\\')
    return false;
  return !(trimmed.size() >= 2 && trimmed[1] == ':');
}

std::string PrepareMaskDir(const std::string& dirPart) {
  std::string dir = dirPart;
  size_t n = dir.size();
  if (n >= 2 && dir[n - 1] == '\\' && dir[n - 2] != ':')
    dir.pop_back();
  return dir;
}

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

std::string SearchProblemsText(const TSearchProblems& p) {
  std::string text;
  auto line = [&](const std::string& s) {
    if (!text.empty())
      text += '\r';
    text += s;
  };
  if (!p.StartDir.empty())
    line("Cannot search " + p.StartDir + ": " + p.StartReason + ".");
  if (p.OutOfMemory)
    line("Out of memory: the list holds the files found until then.");
  if (!p.BrokenAt.empty())
    line("The search stopped in " + p.BrokenAt + ": " + p.BrokenReason + ".");
  if (p.SkippedDirs == 1)
    line("Could not search " + p.FirstSkipped + ": " + p.FirstSkippedReason + ".");
  else if (p.SkippedDirs > 1)
    line(std::to_string(p.SkippedDirs) + " directories could not be searched, the first " +
         p.FirstSkipped + ": " + p.FirstSkippedReason + ".");
  if (!p.LostStartDir.empty())
    line("Cannot return to " + p.LostStartDir + ": " + p.LostReason + ".");
  return text;
}
