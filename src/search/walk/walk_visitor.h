#pragma once

// What the walk tells the one who asked for it, and what it is told back:
// for each entry of each directory read, the visitor answers whether to
// take the entry (the walk then stats it, perhaps on another thread, and
// hands it back with its stat) and, for a directory, whether to enter it.
// The walk knows nothing of what is looked for; the visitor nothing of
// threads, descriptors or the order directories are read in.

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <string_view>

#include "dos/unique_fd.h"

// A directory of the walk as its visitor sees it.
class TWalkDir {
 public:
  // Null for the directory the walk began in.
  const TWalkDir* Parent() const { return parent_; }
  // Its host name in its parent; "" where the walk began.
  std::string_view Name() const { return {name_, nameSize_}; }
  // 0 where the walk began.
  std::uint32_t Depth() const { return depth_; }
  // Its rank among its parent's subdirectories in the order the host
  // lists them: a pre-order walk meets them so.
  std::uint32_t Rank() const { return rank_; }
  // Its own stat, made before it is listed (identity and change times);
  // valid during OpenedDir only.
  const struct stat& Self() const { return *self_; }

  // The visitor's own record of the directory, as OpenedDir gave it.
  void* Data = nullptr;

 protected:
  TWalkDir* parent_ = nullptr;
  const char* name_ = "";
  std::uint16_t nameSize_ = 0;
  std::uint32_t depth_ = 0;
  std::uint32_t rank_ = 0;
  const struct stat* self_ = nullptr;
};

// One entry of a directory being read.
class TWalkEntry {
 public:
  TWalkEntry(const TWalkDir& dir, int dirFd, std::string_view name, unsigned char type, int thread)
      : dir_(dir), dirFd_(dirFd), name_(name), type_(type), thread_(thread) {}
  TWalkEntry(const TWalkEntry&) = delete;
  TWalkEntry& operator=(const TWalkEntry&) = delete;

  const TWalkDir& Dir() const { return dir_; }
  // Followed by a null, so that name.data() is a C string.
  std::string_view Name() const { return name_; }
  // A DT_ value from the directory's listing (DT_UNKNOWN when the file
  // system does not say); once stat'ed, the stat's.
  unsigned char Type() const { return type_; }
  // The thread (0 to the walk's count - 1) the call comes on.
  int Thread() const { return thread_; }
  // The entry's own stat (a link is not followed), made on the first ask;
  // null when it failed (Error says why).
  const struct stat* Stat();
  bool HasStat() const { return statted_ && error_ == 0; }
  int Error() const { return error_; }
  // For a visitor that reads the files it takes: the stat of an entry the
  // listing calls a regular file is then made by opening it (never through
  // a link, never blocking) and asking the descriptor, which costs less
  // than a stat by name and an open after it. The descriptor stays open
  // for the visitor (File) until the entry goes, when the open file is
  // regular indeed; else it is closed at once, never read. Where the open
  // fails, the stat is made by name. Before Stat.
  void StatByOpening() { statByOpening_ = true; }
  bool StatsByOpening() const { return statByOpening_; }
  // The open regular file the stat was made from, or -1.
  int File() const { return file_.Get(); }
  // The directory's descriptor, for the visitor's *at calls (only while
  // the call lasts; it stays the walk's).
  int DirFd() const { return dirFd_; }

 private:
  const TWalkDir& dir_;
  int dirFd_;
  std::string_view name_;
  unsigned char type_;
  int thread_;
  bool statted_ = false;
  bool statByOpening_ = false;
  int error_ = 0;
  dos::UniqueFd file_;
  struct stat st_;  // filled by Stat: a walk makes one of these per entry
};

class TWalkVisitor {
 public:
  // The answers of Visit, or'ed.
  static constexpr unsigned kSkip = 0;
  static constexpr unsigned kTake = 1;   // stat it and hand it to Take
  static constexpr unsigned kEnter = 2;  // read it too, when it is a directory

  virtual ~TWalkVisitor() = default;

  // Once, before any thread walks: how many threads will call. May throw
  // std::bad_alloc (nothing is walked then).
  virtual void Prepare(int threads) = 0;
  // A directory has been opened and is about to be read, on the thread
  // that reads it; the visitor's record for it (kept in Data).
  virtual void* OpenedDir(const TWalkDir& dir, int thread) = 0;
  // Each entry of a directory, "." and ".." included, on the thread that
  // reads it. The walk never enters "." or "..", a link or a file,
  // whatever the answer.
  virtual unsigned Visit(TWalkEntry& entry) = 0;
  // An entry Visit took, with its stat, on any thread; entries of one
  // directory may come on several threads at once.
  virtual void Take(TWalkEntry& entry, const struct stat& st) = 0;
  // Something could not be done, on the thread that met it: the entry
  // `name` of `dir` could not be stat'ed, or, where `name` is "", `dir`
  // itself could not be opened or read (it is left out); `error` is the
  // errno. Entries of a directory may fail on several threads at once.
  virtual void Failed(const TWalkDir& dir, std::string_view name, int error) = 0;
  // The thread has finished a directory or a batch of its entries: a
  // moment to hand on what is new.
  virtual void Pause(int /*thread*/) {}
  // The thread has nothing more to walk (the walk is over or stopped);
  // `stop` tells whether the walk was asked to stop.
  virtual void ThreadDone(int thread, const std::atomic<bool>& stop) = 0;
  // Descriptors the visitor opens on each thread at once, beyond the
  // walk's own (a search inside files opens one file at a time).
  virtual int FilesOpenedPerThread() const { return 0; }
};
