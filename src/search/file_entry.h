#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_time.h"
#include "dos/find.h"
#include "tv/core/object.h"

// The directory an entry was found in: its text, "C:\WORK\SUB\", shared by
// all its entries, and its place in the walk (parent, depth and its rank
// among its parent's subdirectories), which orders entries that are equal
// in everything they show the way the walk met them.
struct TEntryDir {
  const TEntryDir* Parent = nullptr;
  const char* Text = nullptr;
  std::uint32_t TextSize = 0;
  std::uint32_t Depth = 0;
  std::uint32_t ChildIndex = 0;
  // The bytes of this directory's own host name at the end of its text,
  // before the last backslash; 0 where the walk began.
  std::uint32_t NameSize = 0;

  std::string_view View() const { return {Text, TextSize}; }
};

// One found file: its name, the directory it was found in, its date and
// time, its size and the sort key of its date and time.
//
// Kept small, since a search may find millions: the name and the
// directory are texts held elsewhere (in the list's arena, next to the
// entry, or in blocks of the entry's own), the date and time packed.
class TFileEntry : public tv::TObject {
 public:
  // Takes the name, packed date-time and size of the search record (its
  // attribute is not used) and the directory text, "C:\WORK\SUB\"; the
  // entry holds copies of its own.
  TFileEntry(const dos::SearchRec& rec, const std::string& dir);
  // An entry whose name and directory live as long as the list that holds
  // it (the search's arena).
  TFileEntry(std::string_view name,
             std::uint32_t packedTime,
             std::int64_t size,
             const TEntryDir* dir);
  ~TFileEntry() override;

  std::string_view Name() const { return {name_, nameSize_}; }
  std::string_view Dir() const { return dir_ != nullptr ? dir_->View() : std::string_view(); }
  const TEntryDir* Place() const { return dir_; }
  dos::DateTime Time() const { return dos::UnpackTime(time_); }
  std::uint32_t PackedTime() const { return time_; }
  // SortKeyText of Time, 12 digits.
  std::string SortKey() const;
  // Year to minute as a number: ordered as the sort keys are.
  std::uint32_t MinuteKey() const { return time_ >> 5; }
  // Whether the entry lives in an arena (its list frees the memory).
  bool InArena() const { return inArena_; }

  std::int64_t Size = 0;  // 64 bits: files of 2 GiB and more are common

 private:
  const char* name_ = nullptr;
  const TEntryDir* dir_ = nullptr;
  std::uint32_t time_ = 0;
  std::uint16_t nameSize_ = 0;
  bool inArena_ = false;
};

// The host path of the entry's file. Below the directory where the walk
// began it follows the host's own names, one per directory of the walk,
// so a name that holds a backslash (which a DOS path cannot tell from a
// separator) still leads to its own file. "" when the drive is not mounted.
std::string HostPathOf(const TFileEntry& entry);

// HostPathOf for many entries in a row (a list written out): the host path
// of the directory where their walk began is looked up once. Use it while
// the entries' list lives.
class THostPathMaker {
 public:
  // Appends the entry's host path to `out`; false, with nothing appended,
  // when its drive is not mounted.
  bool Append(std::string& out, const TFileEntry& entry);

 private:
  bool known_ = false;
  const TEntryDir* start_ = nullptr;
  std::size_t startSize_ = 0;
  std::string startPath_;
  std::vector<std::string_view> names_;
};
