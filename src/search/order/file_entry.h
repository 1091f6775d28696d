#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_time.h"
#include "tv/core/object.h"

class TEntryArena;

// The directory an entry was found in, kept as its parent and its own
// name: its text, "C:\WORK\SUB\", is the parent's text, the name and a
// backslash, made only where it is shown, printed or compared, so a deep
// tree costs each directory its own name and no more. Where the walk began
// there is no parent and the name is the whole text ("C:\WORK\").
//
// Its place in the walk (depth and its rank among its parent's
// subdirectories) orders entries that are equal in everything they show
// the way the walk met them; Rank, set once the walk has ended, orders the
// walk's directories by their texts.
struct TEntryDir {
  const TEntryDir* Parent = nullptr;
  const char* Name = nullptr;
  std::uint32_t NameSize = 0;
  std::uint32_t Depth = 0;
  std::uint32_t ChildIndex = 0;
  // Among the directories of its walk by text, equal texts equal ranks
  // (RankDirs); 0 until then.
  std::uint32_t Rank = 0;
  // An ancestor further up (a skew-binary jump pointer), so that the
  // ancestor at any depth, or the one two directories share, is found in
  // steps that grow with the logarithm of the depth: a chain thousands of
  // levels deep is not climbed a level at a time. Null where it was not
  // set (the parent is taken then); where a walk began, the directory
  // itself.
  const TEntryDir* Jump = nullptr;

  // Makes it a subdirectory of `parent` (null: where a walk began): its
  // parent, depth and jump.
  void Below(const TEntryDir* parent);

  std::string_view OwnName() const { return {Name, NameSize}; }
  // The whole text, made when asked.
  std::string Text() const;
  void AppendText(std::string& out) const;
  size_t TextSize() const;
};

// One found file: its name, the directory it was found in, its date and
// time, its size and the sort key of its date and time.
//
// Kept small, since a search may find millions: the name follows the entry
// in the same block, the directory is shared by all its entries, the date
// and time packed.
class TFileEntry : public tv::TObject {
 public:
  // An entry of its own: the name, the packed date-time, the size and the
  // directory text, "C:\WORK\SUB\", copied into one block it owns.
  TFileEntry(std::string_view name,
             std::uint32_t packedTime,
             std::int64_t size,
             const std::string& dir);
  // An entry in `arena`, its name right behind it, in a directory that
  // lives as long as the arena; both go with the list that takes the arena.
  // Throws std::bad_alloc when the heap has no room.
  static TFileEntry* Make(TEntryArena& arena,
                          std::string_view name,
                          std::uint32_t packedTime,
                          std::int64_t size,
                          const TEntryDir* dir);
  ~TFileEntry() override;

  // Inline: the sort asks for names millions of times.
  std::string_view Name() const {
    // An entry of its own keeps the directory's record, its name, then
    // the entry's name in one block.
    const char* name = inArena_ ? reinterpret_cast<const char*>(this + 1)
                                : reinterpret_cast<const char*>(dir_ + 1) + dir_->NameSize;
    return {name, nameSize_};
  }
  // The directory's text, "C:\WORK\SUB\".
  std::string Dir() const { return dir_ != nullptr ? dir_->Text() : std::string(); }
  const TEntryDir* Place() const { return dir_; }
  dos::DateTime Time() const { return dos::UnpackTime(time_); }
  std::uint32_t PackedTime() const { return time_; }
  // Year to minute as a number: ordered as the sort keys are.
  std::uint32_t MinuteKey() const { return time_ >> 5; }
  // Whether the entry lives in an arena (its list frees the memory).
  bool InArena() const { return inArena_; }
  // Whether the entry is a directory (its Size is then 0).
  bool IsDir() const { return isDir_; }
  void SetDir(bool dir) { isDir_ = dir; }

  std::int64_t Size = 0;  // 64 bits: files of 2 GiB and more are common

  // The longest name an entry keeps; a longer one keeps its first bytes.
  static constexpr size_t kMaxName = 0xFFFF;

 private:
  TFileEntry(std::uint32_t packedTime, std::int64_t size, const TEntryDir* dir, size_t nameSize);

  const TEntryDir* dir_ = nullptr;
  std::uint32_t time_ = 0;
  std::uint16_t nameSize_ = 0;
  bool inArena_ = false;
  bool isDir_ = false;  // in the padding: the entry does not grow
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
  std::string startPath_;
  std::vector<const TEntryDir*> below_;
};
