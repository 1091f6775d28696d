// Reading one directory of the walk: it is listed once, its matches are
// stat'ed (those past its first ones handed out in batches to the other
// threads) and become entries in the thread's arena and records in its
// run; its subdirectories go to the queue, the first kept for this thread.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "dos/dir_reader.h"
#include "dos/wildcard.h"
#include "search/entry_order.h"
#include "search/parallel_walk.h"
#include "search/parallel_walk_parts.h"

namespace {

// A directory's first matches are stat'ed by its reader; past these, they
// go out in batches of kBatch.
constexpr size_t kStatsInline = 256;
constexpr size_t kBatch = 1024;

void Bump(std::atomic<std::uint64_t>& counter) {
  // Only the worker itself writes its counters.
  counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

}  // namespace

void TParallelWalk::Stat(Worker& worker, StatBatch* batch) {
  struct Done {
    TParallelWalk* walk;
    StatBatch* batch;
    ~Done() {
      close(batch->fd);
      walk->open_.fetch_sub(1, std::memory_order_relaxed);
      delete batch;
    }
  } done{this, batch};
  for (std::string_view name : batch->names) {
    if (Stopped())
      return;
    struct stat st {};
    // The names were copied with their terminating null.
    if (fstatat(batch->fd, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // gone meanwhile
    std::int64_t bytes = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
    TFileEntry* entry = TFileEntry::Make(worker.arena, name, worker.times.Pack(st.st_mtime), bytes,
                                         &batch->dir->Place);
    worker.run.Push(MakeSortRecord(entry));
    Bump(worker.found);
  }
}

std::string TParallelWalk::HostPath(const Dir* dir) const {
  std::string path;
  for (const Dir* d = dir; d->Parent != nullptr; d = d->Parent)
    path.insert(0, (path.empty() ? std::string() : "/").insert(0, d->Name, d->NameSize));
  return path;
}

std::string TParallelWalk::SkippedText(const Dir* dir) const {
  std::string text;
  for (const Dir* d = dir; d->Parent != nullptr; d = d->Parent)
    text.insert(0, (text.empty() ? std::string() : "\\").insert(0, d->Name, d->NameSize));
  if (dir->Parent == nullptr && !rootText_.empty()) {
    std::string self = rootText_;
    if (self.size() > 3 && self.back() == '\\')
      self.pop_back();
    return self;
  }
  return rootText_ + text;
}

TParallelWalk::Dir* TParallelWalk::Read(Worker& worker, Dir* dir) {
  int error = 0;
  int fd = dir->Parent == nullptr ? dir->Fd : Open(dir, error);
  dir->Fd = -1;
  struct stat self {};
  // Listing needs read permission, which the open asked for; looking
  // inside needs search permission, which "." asks for.
  if (fd >= 0 && fstatat(fd, ".", &self, AT_SYMLINK_NOFOLLOW) != 0) {
    error = errno;
    close(fd);
    open_.fetch_sub(1, std::memory_order_relaxed);
    fd = -1;
  }
  if (fd < 0) {
    dir->Error = error != 0 ? error : EACCES;
    worker.skipped.reserve(worker.skipped.size() + 1);
    worker.skipped.push_back(dir);
    return nullptr;
  }
  struct Closer {
    TParallelWalk* walk;
    int fd;
    ~Closer() {
      if (fd >= 0) {
        close(fd);
        walk->open_.fetch_sub(1, std::memory_order_relaxed);
      }
    }
  } closer{this, fd};
  Bump(worker.dirs);

  // The pseudo file systems mounted here are not entered.
  std::vector<std::string_view> pseudo;
  for (const dos::PseudoMountPoint& mount : pseudo_)
    if (mount.Parent == dos::FileId{self.st_dev, self.st_ino})
      pseudo.push_back(mount.Name);

  bool atRoot = dir->Parent == nullptr && atDriveRoot_;
  worker.children.clear();
  bool readError = false;
  // The matches past the first ones, for other threads to stat.
  struct Pending {
    TParallelWalk* walk;
    StatBatch* batch = nullptr;
    ~Pending() {
      if (batch != nullptr) {
        close(batch->fd);
        walk->open_.fetch_sub(1, std::memory_order_relaxed);
        delete batch;
      }
    }
  } pending{this};
  size_t matched = 0;
  dos::DirReader reader(fd);
  dos::DirEntry raw{};
  // Looked at once per batch the kernel gives.
  std::uint64_t seenBatches = 0;
  while (reader.Next(raw)) {
    if (reader.Batches() != seenBatches) {
      seenBatches = reader.Batches();
      if (Stopped())
        break;
    }
    std::string_view name = raw.Name;
    const char* cname = name.data();
    bool dot = name == "." || name == "..";
    if (dot && atRoot)
      continue;
    unsigned char type = raw.Type;
    bool match = dos::MatchesWildcard(pattern_, name);
    bool maybeDir = name[0] != '.' && (type == DT_DIR || type == DT_UNKNOWN);
    if (!match && !maybeDir)
      continue;
    if (match && type != DT_UNKNOWN && matched >= kStatsInline) {
      if (pending.batch == nullptr) {
        auto batch = std::make_unique<StatBatch>();
        batch->dir = dir;
        batch->names.reserve(kBatch);
        batch->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (batch->fd >= 0) {
          open_.fetch_add(1, std::memory_order_relaxed);
          pending.batch = batch.release();
        }
      }
      if (pending.batch != nullptr) {
        auto size = static_cast<std::uint16_t>(std::min<size_t>(name.size(), 0xFFFF));
        const char* copy = pending.batch->text.Copy(std::string_view(cname, size + 1u));
        pending.batch->names.emplace_back(copy, size);
        if (pending.batch->names.size() == kBatch) {
          StatBatch* full = pending.batch;
          pending.batch = nullptr;
          Hand(worker, full);
        }
        match = false;  // the batch makes its entry
      }
    }
    struct stat st {};
    bool statted = false;
    if (match || type == DT_UNKNOWN) {
      if (fstatat(fd, cname, &st, AT_SYMLINK_NOFOLLOW) != 0)
        continue;  // gone meanwhile
      statted = true;
      type = dos::TypeOfMode(st.st_mode);
    }
    if (match && statted) {
      std::int64_t bytes = type == DT_DIR ? 0 : static_cast<std::int64_t>(st.st_size);
      TFileEntry* entry =
          TFileEntry::Make(worker.arena, name, worker.times.Pack(st.st_mtime), bytes, &dir->Place);
      worker.run.Push(MakeSortRecord(entry));
      Bump(worker.found);
      ++matched;
    }
    if (type == DT_DIR && !dot && name[0] != '.' &&
        std::find(pseudo.begin(), pseudo.end(), name) == pseudo.end()) {
      auto* child = new (worker.arena.Allocate(sizeof(Dir), alignof(Dir))) Dir;
      child->Parent = dir;
      child->NameSize = static_cast<std::uint16_t>(std::min<size_t>(name.size(), 0xFFFF));
      child->Name = worker.arena.Copy(std::string_view(cname, child->NameSize + 1u));
      child->Place.Parent = &dir->Place;
      child->Place.Name = child->Name;
      child->Place.Depth = dir->Place.Depth + 1;
      child->Place.NameSize = child->NameSize;
      child->Place.ChildIndex = static_cast<std::uint32_t>(worker.children.size());
      worker.children.push_back(child);
      worker.run.AddDir(&child->Place);
    }
  }
  if (reader.Error() != 0) {
    dir->Error = reader.Error();
    readError = true;
  }
  if (pending.batch != nullptr) {
    StatBatch* last = pending.batch;
    pending.batch = nullptr;
    Stat(worker, last);
  }
  if (readError) {
    worker.skipped.reserve(worker.skipped.size() + 1);
    worker.skipped.push_back(dir);
  }
  if (options_.AfterRead)
    options_.AfterRead(HostPath(dir));
  if (worker.children.empty() || Stopped())
    return nullptr;

  std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
  if (worker.children.size() > 1) {
    lock.lock();
    queue_.reserve(queue_.size() + worker.children.size() - 1);
  }
  // Kept for the subdirectories unless the walk holds too many already;
  // they are then opened from the start.
  if (open_.load(std::memory_order_relaxed) < budget_) {
    dir->Fd = closer.fd;
    closer.fd = -1;
  }
  dir->Waiting.store(static_cast<int>(worker.children.size()), std::memory_order_relaxed);
  if (worker.children.size() > 1) {
    // Last first: the earlier subdirectories are taken first.
    for (size_t i = worker.children.size(); i-- > 1;)
      queue_.push_back(worker.children[i]);
    wake_.notify_all();
  }
  return worker.children.front();
}
