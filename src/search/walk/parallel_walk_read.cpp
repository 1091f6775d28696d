// Reading one directory of the walk: it is listed once and each entry is
// shown to the visitor; the entries it takes are stat'ed (those past the
// directory's first ones handed out in batches to the other threads, each
// with a descriptor of the directory lent from the shared budget, else
// stat'ed here) and handed back; the directories it enters are queued,
// the first opened at once for this thread.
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
#include "search/walk/parallel_walk.h"
#include "search/walk/parallel_walk_parts.h"

namespace {

// A directory's first taken entries are stat'ed by its reader; past
// these, they go out in batches of kBatch.
constexpr size_t kStatsInline = 256;
constexpr size_t kBatch = 1024;

}  // namespace

const struct stat* TWalkEntry::Stat() {
  if (!statted_) {
    statted_ = true;
    if (statByOpening_ && type_ == DT_REG) {
      dos::UniqueFd fd(
          openat(dirFd_, name_.data(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
      if (fd.Valid() && fstat(fd.Get(), &st_) == 0) {
        type_ = dos::TypeOfMode(st_.st_mode);
        if (S_ISREG(st_.st_mode))
          file_ = std::move(fd);
        return &st_;
      }
    }
    if (fstatat(dirFd_, name_.data(), &st_, AT_SYMLINK_NOFOLLOW) != 0)
      error_ = errno;
    else
      type_ = dos::TypeOfMode(st_.st_mode);
  }
  return error_ == 0 ? &st_ : nullptr;
}

void TParallelWalk::Stat(Worker& worker, StatBatch& batch) {
  for (size_t i = 0; i < batch.starts.size(); ++i) {
    if (Stopped())
      return;
    std::string_view name(batch.text.data() + batch.starts[i]);
    TWalkEntry entry(*batch.dir, batch.fd.Get(), name, batch.types[i], worker.index);
    if (batch.byOpening[i])
      entry.StatByOpening();
    if (const struct stat* st = entry.Stat())
      visitor_.Take(entry, *st);
    else
      visitor_.Failed(*batch.dir, name, entry.Error());
  }
}

// A directory being listed: the taken entries past its first ones, for
// other threads to stat, and whether they may be lent.
struct TParallelWalk::Listing {
  Dir* dir;
  int at;  // its descriptor
  std::unique_ptr<StatBatch> pending;
  // Lent to other threads only when there are some; false too once no
  // descriptor could be lent.
  bool lend;
  size_t taken = 0;  // entries taken so far
};

bool TParallelWalk::Opened(Worker& worker, Dir* dir, int at) {
  struct stat self {};
  // Listing needs read permission, which the open asked for; looking
  // inside needs search permission, which "." asks for.
  if (fstatat(at, ".", &self, AT_SYMLINK_NOFOLLOW) != 0) {
    visitor_.Failed(*dir, "", errno);
    return false;
  }
  // A pseudo file system (proc, sysfs...) mounted below the start is not
  // read: it is known by the directory's own device, whatever path led here.
  if (dir->Up() != nullptr && self.st_dev != dir->Up()->Dev && OnPseudoFileSystem(self.st_dev))
    return false;
  dir->Dev = self.st_dev;
  dir->SetSelf(&self);
  dir->Data = visitor_.OpenedDir(*dir, worker.index);
  dir->SetSelf(nullptr);
  return true;
}

bool TParallelWalk::Lend(Worker& worker, Listing& listing, const TWalkEntry& entry) {
  if (listing.pending == nullptr) {
    auto batch = std::make_unique<StatBatch>();
    batch->fd = TWalkFd::SharedDup(budget_, listing.at);
    if (!batch->fd.Valid()) {
      listing.lend = false;  // none free: stat'ed here
      return false;
    }
    // Grown as it fills: a batch often stays small.
    batch->dir = listing.dir;
    listing.pending = std::move(batch);
  }
  StatBatch& batch = *listing.pending;
  std::string_view name = entry.Name();
  batch.starts.push_back(static_cast<std::uint32_t>(batch.text.size()));
  batch.types.push_back(entry.Type());
  batch.byOpening.push_back(entry.StatsByOpening());
  batch.text.insert(batch.text.end(), name.data(), name.data() + name.size() + 1);
  if (batch.starts.size() == kBatch)
    Hand(worker, listing.pending);
  return true;
}

void TParallelWalk::AddChild(Worker& worker, Dir* dir, std::string_view name) {
  auto size = static_cast<std::uint16_t>(std::min<size_t>(name.size(), 0xFFFF));
  // With its null: the name is handed to openat as it is.
  const char* copy = worker.arena.Copy(std::string_view(name.data(), size + 1u));
  auto rank = static_cast<std::uint32_t>(worker.children.size());
  auto* child = new (worker.arena.Allocate(sizeof(Dir), alignof(Dir))) Dir(dir, copy, size, rank);
  worker.children.push_back(child);
}

void TParallelWalk::Meet(Worker& worker, Listing& listing, const dos::DirEntry& raw) {
  std::string_view name = raw.Name;
  TWalkEntry entry(*listing.dir, listing.at, name, raw.Type, worker.index);
  unsigned answer = visitor_.Visit(entry);
  bool take = (answer & TWalkVisitor::kTake) != 0;
  bool enter = (answer & TWalkVisitor::kEnter) != 0 && name != "." && name != ".." &&
               (entry.Type() == DT_DIR || entry.Type() == DT_UNKNOWN);
  if (!take && !enter)
    return;
  // Past the first ones, taken entries whose type the listing gives go to
  // other threads, which hand them back.
  if (take && listing.lend && !entry.HasStat() && entry.Type() != DT_UNKNOWN &&
      listing.taken >= kStatsInline && Lend(worker, listing, entry))
    take = false;
  if (take || (enter && entry.Type() == DT_UNKNOWN)) {
    const struct stat* st = entry.Stat();
    if (st == nullptr) {
      if (take)
        visitor_.Failed(*listing.dir, name, entry.Error());
      return;
    }
    if (take) {
      visitor_.Take(entry, *st);
      ++listing.taken;
    }
  }
  if (enter && entry.Type() == DT_DIR)
    AddChild(worker, listing.dir, name);
}

TParallelWalk::Dir* TParallelWalk::Queue(Worker& worker, Dir* dir, int at, TWalkFd& fd) {
  // The first subdirectory is opened now, through this one, for this
  // thread to go on with.
  Dir* first = worker.children.front();
  worker.next = OpenIn(at, first, worker.nextError);
  size_t others = worker.children.size() - 1;
  if (others == 0)
    return first;
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.reserve(queue_.size() + others);
  // Kept for the others while a shared descriptor is free; else they are
  // opened from the start.
  if (dir->Up() == nullptr) {
    dir->At = at;
  } else if (fd.Share()) {
    dir->Fd = std::move(fd);
    dir->At = dir->Fd.Get();
  }
  dir->Waiting.store(static_cast<int>(others), std::memory_order_relaxed);
  // Last first: the earlier subdirectories are taken first.
  for (size_t i = worker.children.size(); i-- > 1;)
    queue_.push_back(worker.children[i]);
  wake_.notify_all();
  return first;
}

TParallelWalk::Dir* TParallelWalk::Read(Worker& worker, Dir* dir, TWalkFd& fd) {
  int at = dir->Up() == nullptr ? root_.Get() : fd.Get();
  if (!Opened(worker, dir, at))
    return nullptr;
  worker.children.clear();
  Listing listing{dir, at, nullptr, workers_.size() > 1};
  dos::DirReader reader(at);
  dos::DirEntry raw{};
  // Looked at once per batch the kernel gives.
  std::uint64_t seenBatches = 0;
  while (reader.Next(raw)) {
    if (reader.Batches() != seenBatches) {
      seenBatches = reader.Batches();
      if (Stopped())
        break;
    }
    Meet(worker, listing, raw);
  }
  if (reader.Error() != 0)
    visitor_.Failed(*dir, "", reader.Error());
  if (listing.pending != nullptr) {
    Stat(worker, *listing.pending);
    listing.pending.reset();
  }
  visitor_.Pause(worker.index);
  if (options_.AfterRead)
    options_.AfterRead(HostPath(dir));
  if (worker.children.empty() || Stopped())
    return nullptr;
  return Queue(worker, dir, at, fd);
}
