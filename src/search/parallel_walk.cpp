#include "search/parallel_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>

#include "dos/dir_reader.h"
#include "dos/dos_time.h"
#include "dos/status.h"
#include "dos/wildcard.h"
#include "search/entry_arena.h"
#include "search/file_collection.h"
#include "search/file_entry.h"
#include "search/search_problems.h"
#include "search/sort_run.h"

// One directory met by the walk. It lives in the arena of the thread that
// met it until the list goes, since its entries point at its Place.
struct TParallelWalk::Dir {
  TEntryDir Place;
  Dir* Parent = nullptr;
  const char* Name = "";
  std::uint16_t NameSize = 0;
  int Fd = -1;                  // open while subdirectories wait to be opened
  std::atomic<int> Waiting{0};  // subdirectories not opened yet
  int Error = 0;                // why it could not be read
};

// Matches of one directory whose stat any thread may do: the directory's
// own descriptor, and the names (in the reader's arena).
struct TParallelWalk::StatBatch {
  Dir* dir = nullptr;
  int fd = -1;
  std::vector<std::string_view> names;
};

struct alignas(64) TParallelWalk::Worker {
  TEntryArena arena;
  TSortRun run;
  std::vector<Dir*> skipped;
  std::vector<Dir*> children;  // of the directory being read
  std::atomic<std::uint64_t> found{0};
  std::atomic<std::uint64_t> dirs{0};
  dos::HostTimePacker times;
  bool outOfMemory = false;
  std::thread thread;
};

namespace {

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
// A directory's first matches are stat'ed by its reader; past these, they
// go out in batches of kBatch.
constexpr size_t kStatsInline = 256;
constexpr size_t kBatch = 1024;

unsigned char TypeOf(mode_t mode) {
  if (S_ISDIR(mode))
    return DT_DIR;
  if (S_ISREG(mode))
    return DT_REG;
  if (S_ISLNK(mode))
    return DT_LNK;
  return DT_UNKNOWN;
}

void Bump(std::atomic<std::uint64_t>& counter) {
  // Only the worker itself writes its counters.
  counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

}  // namespace

int TParallelWalk::DefaultThreads() {
  cpu_set_t set;
  int cores = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    cores = CPU_COUNT(&set);
  if (cores <= 0)
    cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, kMaxThreads);
}

TParallelWalk::TParallelWalk(std::string pattern, Options options)
    : pattern_(std::move(pattern)), options_(std::move(options)) {
  if (options_.Threads <= 0)
    options_.Threads = DefaultThreads();
}

TParallelWalk::~TParallelWalk() {
  Stop();
  for (auto& worker : workers_)
    if (worker->thread.joinable())
      worker->thread.join();
  if (!finished_)
    CloseAll();
}

void TParallelWalk::CloseAll() {
  // Directories never read give their parents back; the start, when it
  // was never read, closes its own.
  for (Dir* dir : queue_) {
    Release(dir->Parent);
    if (dir->Parent == nullptr && dir->Fd >= 0)
      close(dir->Fd);
  }
  queue_.clear();
  for (StatBatch* batch : batches_) {
    close(batch->fd);
    open_.fetch_sub(1, std::memory_order_relaxed);
    delete batch;
  }
  batches_.clear();
  if (rootFd_ >= 0)
    close(rootFd_);
  rootFd_ = -1;
  finished_ = true;
}

void TParallelWalk::Start(int dirFd, std::string dirText, bool atDriveRoot) {
  // Until the root is queued, the descriptor is ours to close.
  struct Guard {
    int fd;
    ~Guard() {
      if (fd >= 0)
        close(fd);
    }
  } guard{dirFd};
  rootText_ = std::move(dirText);
  atDriveRoot_ = atDriveRoot;
  pseudo_ = dos::PseudoMountPoints();
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    budget_ = static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur / 2, 16, 4096));
  else
    budget_ = 4096;

  // An empty pattern matches nothing: there is nothing to read.
  if (pattern_.empty())
    return;
  workers_.reserve(static_cast<size_t>(options_.Threads));
  for (int i = 0; i < options_.Threads; ++i)
    workers_.push_back(std::make_unique<Worker>());
  Worker& first = *workers_.front();
  auto* start = new (first.arena.Allocate(sizeof(Dir), alignof(Dir))) Dir;
  queue_.reserve(64);
  rootFd_ = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  start->Fd = guard.fd;
  guard.fd = -1;
  open_.store(rootFd_ >= 0 ? 2 : 1);
  queue_.push_back(start);
  for (auto& worker : workers_) {
    Worker* w = worker.get();
    try {
      w->thread = std::thread([this, w] { Run(*w); });
    } catch (...) {
      // Fewer threads walk; the one that could not start counts as done.
      done_.fetch_add(1);
    }
  }
}

void TParallelWalk::Stop() {
  stop_.store(true, std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(mutex_);
  wake_.notify_all();
}

bool TParallelWalk::Done() const {
  return done_.load(std::memory_order_acquire) == static_cast<int>(workers_.size());
}

void TParallelWalk::WaitDone(int ms) {
  // Apart from the queue's lock, so that a waiting screen does not slow
  // the threads that take work.
  std::unique_lock<std::mutex> lock(doneMutex_);
  doneCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Done(); });
}

std::uint64_t TParallelWalk::Found() const {
  std::uint64_t n = 0;
  for (const auto& worker : workers_)
    n += worker->found.load(std::memory_order_relaxed);
  return n;
}

std::uint64_t TParallelWalk::DirsRead() const {
  std::uint64_t n = 0;
  for (const auto& worker : workers_)
    n += worker->dirs.load(std::memory_order_relaxed);
  return n;
}

bool TParallelWalk::Pop(Dir*& dir, StatBatch*& batch) {
  dir = nullptr;
  batch = nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait(lock,
             [this] { return Stopped() || !queue_.empty() || !batches_.empty() || busy_ == 0; });
  if (Stopped() || (queue_.empty() && batches_.empty())) {
    wake_.notify_all();
    return false;
  }
  // Batches first: each holds a descriptor and memory.
  if (!batches_.empty()) {
    batch = batches_.back();
    batches_.pop_back();
  } else {
    dir = queue_.back();
    queue_.pop_back();
  }
  ++busy_;
  return true;
}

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
    void* block = worker.arena.Allocate(sizeof(TFileEntry), alignof(TFileEntry));
    std::int64_t bytes = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
    auto* entry =
        new (block) TFileEntry(name, worker.times.Pack(st.st_mtime), bytes, &batch->dir->Place);
    worker.run.Push(MakeSortRecord(entry, name));
    Bump(worker.found);
  }
}

void TParallelWalk::Hand(Worker& worker, StatBatch* batch) {
  try {
    std::lock_guard<std::mutex> lock(mutex_);
    batches_.push_back(batch);
    wake_.notify_one();
  } catch (const std::bad_alloc&) {
    Stat(worker, batch);  // no room to hand it over: done here
  }
}

void TParallelWalk::Run(Worker& worker) {
  Dir* dir = nullptr;
  StatBatch* batch = nullptr;
  bool more = Pop(dir, batch);
  while (more) {
    if (batch != nullptr) {
      try {
        Stat(worker, batch);
      } catch (const std::bad_alloc&) {
        worker.outOfMemory = true;
        Stop();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0 && queue_.empty() && batches_.empty())
          wake_.notify_all();
      }
      more = Pop(dir, batch);
      continue;
    }
    // A thread goes on with the first subdirectory of what it read, so a
    // deep narrow tree costs no hand-over between threads.
    Dir* next = nullptr;
    try {
      next = Read(worker, dir);
    } catch (const std::bad_alloc&) {
      worker.outOfMemory = true;
      Stop();
    }
    if (next != nullptr && Stopped()) {
      Release(next->Parent);
      next = nullptr;
    }
    if (next != nullptr) {
      dir = next;
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--busy_ == 0 && queue_.empty() && batches_.empty())
        wake_.notify_all();
    }
    more = Pop(dir, batch);
  }
  // What this thread found goes in order now, beside the others.
  worker.run.Sort();
  std::lock_guard<std::mutex> lock(doneMutex_);
  done_.fetch_add(1, std::memory_order_release);
  doneCv_.notify_all();
}

void TParallelWalk::Release(Dir* dir) {
  if (dir == nullptr)
    return;
  if (dir->Waiting.fetch_sub(1, std::memory_order_acq_rel) == 1 && dir->Fd >= 0) {
    close(dir->Fd);
    dir->Fd = -1;
    open_.fetch_sub(1, std::memory_order_relaxed);
  }
}

int TParallelWalk::Open(Dir* dir, int& error) {
  Dir* parent = dir->Parent;
  int fd = -1;
  if (parent->Fd >= 0) {
    fd = openat(parent->Fd, dir->Name, kOpenFlags);
    error = errno;
  } else {
    // The parent's descriptor was not kept: from the start, name by name,
    // none of them through a link.
    std::vector<const Dir*> chain;
    for (const Dir* d = dir; d->Parent != nullptr; d = d->Parent)
      chain.push_back(d);
    int at = rootFd_;
    error = 0;
    for (size_t i = chain.size(); i-- > 0 && error == 0;) {
      int next = openat(at, chain[i]->Name,
                        i == 0 ? kOpenFlags : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0)
        error = errno;
      if (at != rootFd_)
        close(at);
      at = next;
    }
    fd = error == 0 ? at : -1;
  }
  Release(parent);
  if (fd >= 0)
    open_.fetch_add(1, std::memory_order_relaxed);
  return fd;
}

void TParallelWalk::BuildText(Worker& worker, Dir* dir) {
  size_t size = rootText_.size();
  for (const Dir* d = dir; d->Parent != nullptr; d = d->Parent)
    size += d->NameSize + 1u;
  auto* text = static_cast<char*>(worker.arena.Allocate(size));
  std::memcpy(text, rootText_.data(), rootText_.size());
  size_t end = size;
  for (const Dir* d = dir; d->Parent != nullptr; d = d->Parent) {
    text[--end] = '\\';
    end -= d->NameSize;
    std::memcpy(text + end, d->Name, d->NameSize);
  }
  dir->Place.Text = text;
  dir->Place.TextSize = static_cast<std::uint32_t>(size);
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
      if (dir->Place.Text == nullptr)
        BuildText(worker, dir);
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
        const char* copy = worker.arena.Copy(std::string_view(cname, size + 1u));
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
      type = TypeOf(st.st_mode);
    }
    if (match && statted) {
      if (dir->Place.Text == nullptr)
        BuildText(worker, dir);
      std::uint16_t size = static_cast<std::uint16_t>(std::min<size_t>(name.size(), 0xFFFF));
      void* block = worker.arena.Allocate(sizeof(TFileEntry) + size, alignof(TFileEntry));
      char* copy = static_cast<char*>(block) + sizeof(TFileEntry);
      std::memcpy(copy, cname, size);
      std::int64_t bytes = type == DT_DIR ? 0 : static_cast<std::int64_t>(st.st_size);
      auto* entry = new (block) TFileEntry(std::string_view(copy, size),
                                           worker.times.Pack(st.st_mtime), bytes, &dir->Place);
      worker.run.Push(MakeSortRecord(entry, entry->Name()));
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
      child->Place.Depth = dir->Place.Depth + 1;
      child->Place.NameSize = child->NameSize;
      child->Place.ChildIndex = static_cast<std::uint32_t>(worker.children.size());
      worker.children.push_back(child);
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

void TParallelWalk::Finish(TFileCollection& list, TSearchProblems& problems) {
  for (auto& worker : workers_)
    if (worker->thread.joinable())
      worker->thread.join();
  CloseAll();

  const Dir* first = nullptr;
  for (auto& worker : workers_) {
    problems.SkippedDirs += static_cast<int>(worker->skipped.size());
    for (const Dir* dir : worker->skipped)
      if (first == nullptr || WalkedBefore(&dir->Place, &first->Place))
        first = dir;
    problems.OutOfMemory = problems.OutOfMemory || worker->outOfMemory;
  }
  try {
    if (first != nullptr) {
      problems.FirstSkipped = SkippedText(first);
      problems.FirstSkippedReason = dos::Status::FromErrno(first->Error).Message();
    }
  } catch (const std::bad_alloc&) {
    problems.OutOfMemory = true;
  }

  std::vector<TSortRun*> runs;
  try {
    runs.reserve(workers_.size());
  } catch (const std::bad_alloc&) {
    problems.OutOfMemory = true;
    return;
  }
  for (auto& worker : workers_) {
    try {
      list.AdoptArena(std::move(worker->arena));
      runs.push_back(&worker->run);
    } catch (const std::bad_alloc&) {
      // No room to keep this thread's arena: its entries go with it.
      problems.OutOfMemory = true;
    }
  }
  try {
    // After running out of heap the merge must give memory back as it
    // goes; otherwise the threads share it.
    if (problems.OutOfMemory)
      MergeRuns(runs, list);
    else
      MergeRunsInParallel(runs, list, options_.Threads);
  } catch (const std::bad_alloc&) {
    problems.OutOfMemory = true;
  }
}
