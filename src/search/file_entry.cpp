#include "search/file_entry.h"

#include <cstring>
#include <vector>

#include "dos/host_path.h"
#include "search/date_text.h"

namespace {

char* CopyText(std::string_view text) {
  if (text.empty())
    return nullptr;
  char* copy = new char[text.size()];
  std::memcpy(copy, text.data(), text.size());
  return copy;
}

}  // namespace

TFileEntry::TFileEntry(const dos::SearchRec& rec, const std::string& dir)
    : Size(rec.Size), time_(rec.Time) {
  // A host name is at most 255 bytes; a longer text keeps its first ones.
  std::string_view name = std::string_view(rec.Name).substr(0, 0xFFFF);
  char* nameCopy = CopyText(name);
  try {
    auto* place = new TEntryDir;
    try {
      place->Text = CopyText(dir);
    } catch (...) {
      delete place;
      throw;
    }
    place->TextSize = static_cast<std::uint32_t>(dir.size());
    dir_ = place;
  } catch (...) {
    delete[] nameCopy;
    throw;
  }
  name_ = nameCopy;
  nameSize_ = static_cast<std::uint16_t>(name.size());
}

TFileEntry::TFileEntry(std::string_view name,
                       std::uint32_t packedTime,
                       std::int64_t size,
                       const TEntryDir* dir)
    : Size(size),
      name_(name.data()),
      dir_(dir),
      time_(packedTime),
      nameSize_(static_cast<std::uint16_t>(name.size())),
      inArena_(true) {}

TFileEntry::~TFileEntry() {
  if (inArena_)
    return;
  delete[] name_;
  if (dir_ != nullptr)
    delete[] dir_->Text;
  delete dir_;
}

std::string TFileEntry::SortKey() const {
  std::string key;
  SortKeyText(Time(), key);
  return key;
}

bool THostPathMaker::Append(std::string& out, const TFileEntry& entry) {
  // The entry's directory text is the start's text, then each directory's
  // own host name and a backslash: peeled from the end by their lengths,
  // a backslash inside a name is never taken for a separator.
  const TEntryDir* dir = entry.Place();
  std::string_view text = dir != nullptr ? dir->View() : std::string_view();
  names_.clear();
  for (; dir != nullptr && dir->Parent != nullptr && dir->NameSize + 1u <= text.size();
       dir = dir->Parent) {
    text.remove_suffix(1);
    names_.push_back(text.substr(text.size() - dir->NameSize));
    text.remove_suffix(dir->NameSize);
  }
  // Where the peeling stopped (the walk's start, for the entries of one
  // walk) the text and so its host path are the same as last time.
  if (!known_ || dir != start_ || text.size() != startSize_) {
    start_ = dir;
    startSize_ = text.size();
    startPath_ = dos::HostPath(text, "");
    known_ = true;
  }
  if (startPath_.empty())
    return false;
  out += startPath_;
  for (auto name = names_.rbegin(); name != names_.rend(); ++name) {
    out += *name;
    out += '/';
  }
  out += entry.Name();
  return true;
}

std::string HostPathOf(const TFileEntry& entry) {
  THostPathMaker maker;
  std::string path;
  maker.Append(path, entry);
  return path;
}
