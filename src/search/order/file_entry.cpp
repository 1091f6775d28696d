#include "search/order/file_entry.h"

#include <cstring>
#include <new>
#include <vector>

#include "dos/host_path.h"
#include "search/order/date_text.h"
#include "search/walk/entry_arena.h"

size_t TEntryDir::TextSize() const {
  size_t size = 0;
  for (const TEntryDir* d = this; d != nullptr; d = d->Parent)
    size += d->NameSize + (d->Parent != nullptr ? 1u : 0u);
  return size;
}

void TEntryDir::AppendText(std::string& out) const {
  // Filled from its end, directory by directory up to the start.
  size_t at = out.size();
  out.resize(at + TextSize());
  char* end = out.data() + out.size();
  for (const TEntryDir* d = this; d != nullptr; d = d->Parent) {
    if (d->Parent != nullptr)
      *--end = '\\';
    end -= d->NameSize;
    if (d->NameSize > 0)
      std::memcpy(end, d->Name, d->NameSize);
  }
}

void TEntryDir::Below(const TEntryDir* parent) {
  Parent = parent;
  if (parent == nullptr) {
    Depth = 0;
    Jump = this;
    return;
  }
  Depth = parent->Depth + 1;
  // The parent's jump and the one after it span as many levels: the two
  // make one jump twice as long; else a jump of one level.
  const TEntryDir* j = parent->Jump;
  if (j != nullptr && j->Jump != nullptr && j != parent &&
      parent->Depth - j->Depth == j->Depth - j->Jump->Depth)
    Jump = j->Jump;
  else
    Jump = parent;
}

std::string TEntryDir::Text() const {
  std::string text;
  AppendText(text);
  return text;
}

// An entry made from a directory text owns one block: its directory (the
// text as a start with no parent), the text, then the name.
TFileEntry::TFileEntry(std::string_view name,
                       std::uint32_t packedTime,
                       std::int64_t size,
                       const std::string& dir)
    : Size(size), time_(packedTime) {
  name = name.substr(0, kMaxName);
  auto* block = new char[sizeof(TEntryDir) + dir.size() + name.size()];
  char* text = block + sizeof(TEntryDir);
  auto* place = new (block) TEntryDir;
  if (!dir.empty())
    std::memcpy(text, dir.data(), dir.size());
  if (!name.empty())
    std::memcpy(text + dir.size(), name.data(), name.size());
  place->Name = text;
  place->NameSize = static_cast<std::uint32_t>(dir.size());
  dir_ = place;
  nameSize_ = static_cast<std::uint16_t>(name.size());
}

TFileEntry::TFileEntry(std::uint32_t packedTime,
                       std::int64_t size,
                       const TEntryDir* dir,
                       size_t nameSize)
    : Size(size),
      dir_(dir),
      time_(packedTime),
      nameSize_(static_cast<std::uint16_t>(nameSize)),
      inArena_(true) {}

TFileEntry* TFileEntry::Make(TEntryArena& arena,
                             std::string_view name,
                             std::uint32_t packedTime,
                             std::int64_t size,
                             const TEntryDir* dir) {
  name = name.substr(0, kMaxName);
  void* block = arena.Allocate(sizeof(TFileEntry) + name.size(), alignof(TFileEntry));
  auto* entry = new (block) TFileEntry(packedTime, size, dir, name.size());
  if (!name.empty())
    std::memcpy(static_cast<char*>(block) + sizeof(TFileEntry), name.data(), name.size());
  return entry;
}

TFileEntry::~TFileEntry() {
  if (inArena_)
    return;
  dir_->~TEntryDir();
  delete[] reinterpret_cast<const char*>(dir_);
}

bool THostPathMaker::Append(std::string& out, const TFileEntry& entry) {
  // The start's text, then each directory's own host name: taken name by
  // name, a backslash inside a name is never taken for a separator.
  below_.clear();
  const TEntryDir* dir = entry.Place();
  for (; dir != nullptr && dir->Parent != nullptr; dir = dir->Parent)
    below_.push_back(dir);
  // The entries of one walk share where it began, and so its host path.
  if (!known_ || dir != start_) {
    start_ = dir;
    startPath_ = dos::HostPath(dir != nullptr ? dir->OwnName() : std::string_view(), "");
    known_ = true;
  }
  if (startPath_.empty())
    return false;
  out += startPath_;
  for (auto d = below_.rbegin(); d != below_.rend(); ++d) {
    out += (*d)->OwnName();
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
