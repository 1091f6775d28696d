#include "search/index/index_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_set>
#include <utility>

#include "dos/dir_reader.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int kReadFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
constexpr int kPathFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Longer paths are opened a piece at a time (the kernel takes at most
// PATH_MAX at once).
constexpr size_t kPathPiece = 3000;
// A replayed directory's taken entries are stat'ed by their paths up to
// this many, else through a descriptor of the directory.
constexpr size_t kStatsByPath = 8;
// A replay looks for a stop once in so many entries.
constexpr std::uint32_t kStopEvery = 1024;
// A replayed directory's first taken entries are stat'ed by its thread;
// past these, they go out in batches of kBatch for any thread.
constexpr size_t kStatsInline = 256;
constexpr std::ptrdiff_t kBatch = 1024;
// The most directories a thread takes from the queue at once.
constexpr size_t kTakeMost = 16;

std::int64_t Ns(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Opens `path` below `at` without following any symbolic link on the way
// and without leaving `at`.
int OpenBeneath(int at, const char* path, int flags) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (;;) {
    long fd = syscall(SYS_openat2, at, path, &how, sizeof how);
    if (fd >= 0 || errno != EINTR)
      return static_cast<int>(fd);
  }
}

// The same for a path of any length.
int OpenBelow(int at, const std::string& path, int flags) {
  if (path.size() < kPathPiece)
    return OpenBeneath(at, path.c_str(), flags);
  dos::UniqueFd held;
  size_t from = 0;
  while (path.size() - from >= kPathPiece) {
    size_t cut = path.rfind('/', from + kPathPiece);
    if (cut == std::string::npos || cut <= from) {
      errno = ENAMETOOLONG;
      return -1;
    }
    std::string piece = path.substr(from, cut - from);
    int next = OpenBeneath(held.Valid() ? held.Get() : at, piece.c_str(), kPathFlags);
    if (next < 0)
      return -1;
    held = dos::UniqueFd(next);
    from = cut + 1;
  }
  return OpenBeneath(held.Valid() ? held.Get() : at, path.c_str() + from, flags);
}

std::string Join(std::string_view path, std::string_view name) {
  std::string joined(path);
  if (!joined.empty() && !name.empty())
    joined += '/';
  joined.append(name);
  return joined;
}

// Whether any byte of `text` is a null or a slash: one pass, sixteen
// bytes a step.
bool HasNullOrSlash(const char* text, size_t size) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i slash = _mm_set1_epi8('/');
  for (; i + 16 <= size; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(block, zero), _mm_cmpeq_epi8(block, slash));
    if (_mm_movemask_epi8(hit) != 0)
      return true;
  }
#endif
  for (; i < size; ++i)
    if (text[i] == '\0' || text[i] == '/')
      return true;
  return false;
}

// Whether stored names are ones a listing can give: within their bounds,
// none with a slash or a null. Anything else is a damaged index, and the
// disk is read. No byte of sound names is a null (a length is never 0, a
// type byte is 0xF0 or more), and a slash is one only in a name or as the
// length 47: the names are looked at one by one for slashes only then.
bool PlainNames(std::string_view names, const TIndexSuffixes& suffixes) {
  bool suspect = HasNullOrSlash(names.data(), names.size());
  if (suspect && std::memchr(names.data(), '\0', names.size()) != nullptr)
    return false;
  TIndexNames walk(names, &suffixes);
  TIndexEntry entry;
  while (walk.Next(entry))
    if ((suspect && std::memchr(entry.Stem.data(), '/', entry.Stem.size()) != nullptr) ||
        entry.Size() > 255)
      return false;
  return !walk.Damaged();
}

// A name followed by a null, as the walk hands names on: its stem, then
// its suffix. Most stems are short: they are copied in one fixed move where
// the bytes after them may be read (a mapped index always has its
// directory table after the names), and a suffix always is (it lies in the
// header, padded to its most).
class TCName {
 public:
  static constexpr size_t kShort = 32;
  std::string_view Of(const TIndexEntry& entry, const char* readableEnd) {
    std::string_view stem = entry.Stem;
    if (stem.size() < kShort && readableEnd - stem.data() >= static_cast<std::ptrdiff_t>(kShort))
      std::memcpy(text_, stem.data(), kShort);
    else
      std::memcpy(text_, stem.data(), stem.size());
    size_t size = stem.size();
    if (!entry.Suffix.empty()) {
      std::memcpy(text_ + size, entry.Suffix.data(), kIndexSuffixMost);
      size += entry.Suffix.size();
    }
    text_[size] = '\0';
    return {text_, size};
  }

 private:
  char text_[256 + kShort + kIndexSuffixMost];
};

}  // namespace

struct TIndexWalk::Dir : TWalkDir {
  Dir(Dir* parent, std::string path, size_t nameAt, std::uint32_t rank, std::uint32_t stored)
      : Up(parent), Path(std::move(path)), Stored(stored) {
    parent_ = parent;
    name_ = Path.c_str() + nameAt;
    nameSize_ = static_cast<std::uint16_t>(std::min<size_t>(Path.size() - nameAt, 0xFFFF));
    depth_ = parent != nullptr ? parent->Depth() + 1 : 0;
    rank_ = rank;
  }
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;
  void SetSelf(const struct stat* self) { self_ = self; }

  Dir* Up;
  const std::string Path;  // below the start; "" for the start
  std::uint32_t Stored;    // its record in the index, or kIndexNone
  // What stands in for the record: its listing read afresh since the
  // index was written, or null.
  const TIndexListing* Fresh = nullptr;
  dev_t Dev = 0;
  int Error = 0;
};

// An entry a replay took, to be stat'ed once the names are walked.
struct TIndexWalk::Pending {
  std::uint32_t at;  // its name in the names beside it, followed by a null
  std::uint32_t size;
  unsigned char type;
  bool byOpening;
};

// Entries of one large replayed directory that another thread stats.
struct TIndexWalk::StatBatch {
  Dir* dir = nullptr;
  std::string names;
  std::vector<Pending> items;
};

struct alignas(64) TIndexWalk::Worker {
  int index = 0;
  std::deque<Dir> dirs;  // those it met, until the walk goes
  std::vector<Dir*> children;
  // Taken from the queue, to walk next (the last first), or to stat.
  std::vector<Dir*> local;
  std::unique_ptr<StatBatch> batch;
  std::vector<Pending> pending;
  std::string pendingNames;
  std::string path;  // of an entry below the start, for its stat
  // The start, opened anew for this thread: the threads' stats by path
  // below it then share no open file (whose count each lookup would take
  // and give back). The walk's own descriptor where that open failed.
  dos::UniqueFd start;
  int at = -1;
  std::atomic<std::uint64_t> read{0};
  std::uint64_t afresh = 0;
  // What was read afresh, for the index's update.
  std::deque<TIndexListing> listings;
  bool outOfMemory = false;
};

TIndexWalk::TIndexWalk(TWalkVisitor& visitor,
                       std::shared_ptr<const TIndexStore> store,
                       std::uint32_t start,
                       std::string startPath,
                       Options options)
    : visitor_(visitor),
      store_(std::move(store)),
      start_(start),
      startPath_(std::move(startPath)),
      options_(std::move(options)) {
  if (options_.Threads <= 0)
    options_.Threads = TThreadPool::DefaultWalkers();
}

TIndexWalk::~TIndexWalk() {
  Stop();
  if (jobs_)
    jobs_->Wait();
}

void TIndexWalk::Start(int dirFd) {
  root_ = dos::UniqueFd(dirFd);
  visitor_.Prepare(options_.Threads);
  workers_.reserve(static_cast<size_t>(options_.Threads));
  for (int i = 0; i < options_.Threads; ++i) {
    workers_.push_back(std::make_unique<Worker>());
    workers_.back()->index = i;
  }
  Worker& first = *workers_.front();
  Dir* top = &first.dirs.emplace_back(nullptr, std::string(), 0, 0, start_);
  top->Fresh = store_->FreshOf(start_);
  queue_.push_back(top);
  TThreadPool* pool = options_.Pool;
  if (pool == nullptr) {
    ownPool_ = std::make_unique<TThreadPool>(options_.Threads);
    pool = ownPool_.get();
  }
  jobs_ = std::make_unique<TPoolJobs>(*pool);
  for (auto& worker : workers_) {
    Worker* w = worker.get();
    if (!jobs_->Run([this, w] { Run(*w); })) {
      // Fewer threads replay; the one that could not start counts as done.
      visitor_.ThreadDone(w->index, stop_);
      done_.fetch_add(1);
    }
  }
}

void TIndexWalk::Stop() {
  stop_.store(true, std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(mutex_);
  wake_.notify_all();
}

bool TIndexWalk::Done() const {
  return done_.load(std::memory_order_acquire) == static_cast<int>(workers_.size());
}

void TIndexWalk::WaitDone(int ms) {
  std::unique_lock<std::mutex> lock(doneMutex_);
  doneCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Done(); });
}

std::uint64_t TIndexWalk::DirsRead() const {
  std::uint64_t n = 0;
  for (const auto& worker : workers_)
    n += worker->read.load(std::memory_order_relaxed);
  return n;
}

std::uint64_t TIndexWalk::DirsAfresh() const {
  std::uint64_t n = 0;
  for (const auto& worker : workers_)
    n += worker->afresh;
  return n;
}

bool TIndexWalk::TakeWork(Worker& worker, bool& busy) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (busy) {
    busy = false;
    if (--busy_ == 0 && queue_.empty())
      wake_.notify_all();
  }
  wake_.wait(lock,
             [this] { return Stopped() || !queue_.empty() || !batches_.empty() || busy_ == 0; });
  if (Stopped() || (queue_.empty() && batches_.empty())) {
    wake_.notify_all();
    return false;
  }
  // Batches first: each holds memory, and a directory's entries.
  if (!batches_.empty()) {
    worker.batch = std::move(batches_.back());
    batches_.pop_back();
    ++busy_;
    busy = true;
    return true;
  }
  // A few at once while there are many, so that the threads take the
  // queue's lock less often; never so many that others wait idle.
  size_t take = std::clamp<size_t>(queue_.size() / (2 * workers_.size()), 1, kTakeMost);
  size_t from = worker.local.size();
  for (size_t i = 0; i < take; ++i) {
    worker.local.push_back(queue_.back());
    queue_.pop_back();
  }
  // The first taken is walked first, as the queue would have given it.
  std::reverse(worker.local.begin() + static_cast<std::ptrdiff_t>(from), worker.local.end());
  ++busy_;
  busy = true;
  return true;
}

void TIndexWalk::Run(Worker& worker) {
  worker.start = dos::UniqueFd(openat(root_.Get(), ".", kPathFlags));
  worker.at = worker.start.Valid() ? worker.start.Get() : root_.Get();
  bool busy = false;
  while (TakeWork(worker, busy)) {
    if (worker.batch) {
      try {
        const StatBatch& b = *worker.batch;
        StatEntries(worker, b.dir, b.names, b.items.data(), b.items.data() + b.items.size());
        visitor_.Pause(worker.index);
      } catch (const std::bad_alloc&) {
        worker.outOfMemory = true;
        Stop();
      }
      worker.batch.reset();
      continue;
    }
    while (!worker.local.empty()) {
      Dir* dir = worker.local.back();
      worker.local.pop_back();
      // A thread goes on with the first subdirectory of what it walked.
      while (dir != nullptr) {
        Dir* next = nullptr;
        try {
          worker.children.clear();
          Walk(worker, dir);
          if (!worker.children.empty() && !Stopped()) {
            next = worker.children.front();
            if (size_t others = worker.children.size() - 1; others > 0) {
              std::lock_guard<std::mutex> lock(mutex_);
              // Last first: the earlier subdirectories are taken first.
              for (size_t i = worker.children.size(); i-- > 1;)
                queue_.push_back(worker.children[i]);
              // As many threads woken as there is work for.
              if (others >= workers_.size())
                wake_.notify_all();
              else
                for (size_t i = 0; i < others; ++i)
                  wake_.notify_one();
            }
          }
        } catch (const std::bad_alloc&) {
          worker.outOfMemory = true;
          Stop();
          next = nullptr;
        }
        dir = next;
      }
      if (Stopped())
        worker.local.clear();
    }
  }
  visitor_.ThreadDone(worker.index, stop_);
  std::lock_guard<std::mutex> lock(doneMutex_);
  done_.fetch_add(1, std::memory_order_release);
  doneCv_.notify_all();
}

bool TIndexWalk::StatDir(Worker& worker, Dir* dir, struct stat& st) {
  int made;
  if (dir->Up == nullptr) {
    made = fstat(worker.at, &st);
  } else if (dir->Path.size() < kPathPiece) {
    made = fstatat(worker.at, dir->Path.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  } else {
    size_t slash = dir->Path.rfind('/');
    dos::UniqueFd parent(OpenBelow(worker.at, dir->Path.substr(0, slash), kPathFlags));
    made = parent.Valid()
               ? fstatat(parent.Get(), dir->Path.c_str() + slash + 1, &st, AT_SYMLINK_NOFOLLOW)
               : -1;
  }
  return made == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Whether a directory's stat is the one kept (a record of the index, or a
// listing beside it): the same directory, unchanged since.
template <class Kept>
bool Unchanged(const struct stat& st, const Kept& kept) {
  return st.st_dev == kept.Dev && st.st_ino == kept.Ino && Ns(st.st_mtim) == kept.MtimeNs &&
         Ns(st.st_ctim) == kept.CtimeNs;
}

}  // namespace

void TIndexWalk::Walk(Worker& worker, Dir* dir) {
  struct stat st {};
  if (dir->Fresh != nullptr) {
    // Read afresh since the index was written: that listing stands in
    // for the record.
    const TIndexListing& f = *dir->Fresh;
    if (!f.Gone && (f.Flags & kIndexRacy) == 0 && StatDir(worker, dir, st) && Unchanged(st, f) &&
        PlainNames(f.Names, store_->Suffixes())) {
      Replay(worker, dir, st, {f.Names, f.Flags, nullptr, f.Names.data() + f.Names.size()});
      return;
    }
  } else if (dir->Stored != kIndexNone) {
    const TIndexDirRecord& r = store_->Dir(dir->Stored);
    if ((r.Flags & kIndexRacy) == 0 && StatDir(worker, dir, st) && Unchanged(st, r) &&
        PlainNames(store_->Names(r), store_->Suffixes())) {
      Replay(worker, dir, st, {store_->Names(r), r.Flags, &r, store_->End()});
      return;
    }
  }
  ReadAfresh(worker, dir);
}

TIndexWalk::Dir* TIndexWalk::NewChild(Worker& worker,
                                      Dir* parent,
                                      std::string_view name,
                                      std::uint32_t stored) {
  std::string path = Join(parent->Path, name);
  size_t nameAt = path.size() - name.size();
  auto rank = static_cast<std::uint32_t>(worker.children.size());
  Dir* child = &worker.dirs.emplace_back(parent, std::move(path), nameAt, rank, stored);
  if (store_->HasFresh())
    child->Fresh = stored != kIndexNone ? store_->FreshOf(stored)
                                        : store_->FreshAt(Join(startPath_, child->Path));
  worker.children.push_back(child);
  return child;
}

void TIndexWalk::Replay(Worker& worker, Dir* dir, const struct stat& st, const Kept& kept) {
  dos::UniqueFd fd;
  // Entries the listing gave no type need their stats to be walked.
  if ((kept.Flags & kIndexUntyped) != 0) {
    fd = dos::UniqueFd(dir->Up == nullptr ? dup(worker.at)
                                          : OpenBelow(worker.at, dir->Path, kPathFlags));
    if (!fd.Valid()) {
      ReadAfresh(worker, dir);
      return;
    }
  }
  dir->Dev = st.st_dev;
  worker.read.fetch_add(1, std::memory_order_relaxed);
  dir->SetSelf(&st);
  dir->Data = visitor_.OpenedDir(*dir, worker.index);
  dir->SetSelf(nullptr);
  worker.pending.clear();
  worker.pendingNames.clear();
  TCName cname;
  std::string_view names = kept.Names;
  TIndexNames walk(names, &store_->Suffixes());
  TIndexEntry stored;
  std::uint32_t nextChild = 0;
  const char* at = walk.At();
  std::uint32_t seen = 0;
  while (walk.Next(stored)) {
    // A huge directory hears a stop as the walk's does, within a batch.
    if (++seen % kStopEvery == 0 && Stopped())
      break;
    auto offset = static_cast<std::uint32_t>(at - names.data());
    at = walk.At();
    std::string_view name = cname.Of(stored, kept.ReadableEnd);
    unsigned char type = stored.Type;
    std::optional<TWalkEntry> visited;
    visited.emplace(*dir, fd.Get(), name, type, worker.index);
    unsigned answer = visitor_.Visit(*visited);
    if (!fd.Valid() && visited->Error() == EBADF) {
      // The visitor asked for the entry's stat to decide (the device of
      // a directory, for one that stays on one file system): the
      // directory is opened, and the entry asked about again with it.
      fd = dos::UniqueFd(dir->Up == nullptr ? dup(worker.at)
                                            : OpenBelow(worker.at, dir->Path, kPathFlags));
      visited.emplace(*dir, fd.Get(), name, type, worker.index);
      answer = visitor_.Visit(*visited);
    }
    TWalkEntry& entry = *visited;
    bool take = (answer & TWalkVisitor::kTake) != 0;
    bool enter = (answer & TWalkVisitor::kEnter) != 0 && name != "." && name != ".." &&
                 (entry.Type() == DT_DIR || entry.Type() == DT_UNKNOWN);
    if (!take && !enter)
      continue;
    if (take && !fd.Valid()) {
      // Stat'ed once the names are walked, through one open of the
      // directory, and only when some are taken.
      worker.pending.push_back({static_cast<std::uint32_t>(worker.pendingNames.size()),
                                static_cast<std::uint32_t>(name.size()), type,
                                entry.StatsByOpening()});
      worker.pendingNames.append(name.data(), name.size() + 1);
      take = false;
    }
    if (take || (enter && entry.Type() == DT_UNKNOWN)) {
      const struct stat* fresh = entry.Stat();
      if (fresh == nullptr) {
        if (take)
          visitor_.Failed(*dir, name, entry.Error());
        continue;
      }
      if (take)
        visitor_.Take(entry, *fresh);
    }
    if (enter && entry.Type() == DT_DIR) {
      std::uint32_t child = kIndexNone;
      if (const TIndexDirRecord* r = kept.Record) {
        // The record's subdirectories are in step with its names.
        while (nextChild < r->ChildCount && store_->Dir(r->FirstChild + nextChild).NameAt < offset)
          ++nextChild;
        if (nextChild < r->ChildCount && store_->Dir(r->FirstChild + nextChild).NameAt == offset)
          child = r->FirstChild + nextChild;
      } else if (dir->Stored != kIndexNone) {
        child = store_->Child(dir->Stored, name);
      }
      NewChild(worker, dir, name, child);
    }
  }
  if (!worker.pending.empty() && !Stopped())
    StatPending(worker, dir);
  visitor_.Pause(worker.index);
}

void TIndexWalk::StatPending(Worker& worker, Dir* dir) {
  const Pending* first = worker.pending.data();
  const Pending* last = first + worker.pending.size();
  // A directory's first taken entries are stat'ed here; past these, they
  // go out in batches that the other threads stat, as the walk's do.
  if (worker.pending.size() > kStatsInline && workers_.size() > 1) {
    const Pending* inlineEnd = first + kStatsInline;
    std::vector<std::unique_ptr<StatBatch>> made;
    for (const Pending* from = inlineEnd; from < last;
         from += std::min<std::ptrdiff_t>(kBatch, last - from)) {
      auto batch = std::make_unique<StatBatch>();
      batch->dir = dir;
      const Pending* to = from + std::min<std::ptrdiff_t>(kBatch, last - from);
      for (const Pending* p = from; p < to; ++p) {
        Pending moved = *p;
        moved.at = static_cast<std::uint32_t>(batch->names.size());
        batch->names.append(worker.pendingNames.data() + p->at, p->size + 1);
        batch->items.push_back(moved);
      }
      made.push_back(std::move(batch));
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto& batch : made)
        batches_.push_back(std::move(batch));
      wake_.notify_all();
    }
    last = inlineEnd;
  }
  StatEntries(worker, dir, worker.pendingNames, first, last);
}

void TIndexWalk::StatEntries(Worker& worker,
                             Dir* dir,
                             const std::string& names,
                             const Pending* first,
                             const Pending* last) {
  // A visitor that opens no files needs no descriptor of the directory
  // for a few entries: each is stat'ed by its path below the start, which
  // spares the threads the process's table of descriptors that they would
  // share. For more, one open of the directory costs less than the paths.
  bool byPath = visitor_.FilesOpenedPerThread() == 0 &&
                static_cast<size_t>(last - first) <= kStatsByPath &&
                dir->Path.size() + 257 < kPathPiece;
  for (const Pending* p = first; p < last; ++p)
    byPath = byPath && !p->byOpening;
  dos::UniqueFd fd;
  int error = 0;
  if (!byPath) {
    fd = dos::UniqueFd(dir->Up == nullptr ? dup(worker.at)
                                          : OpenBelow(worker.at, dir->Path, kPathFlags));
    error = fd.Valid() ? 0 : errno;
  }
  for (const Pending* p = first; p < last; ++p) {
    if (Stopped())
      break;
    std::string_view name(names.data() + p->at, p->size);
    if (error != 0) {
      visitor_.Failed(*dir, name, error);
      continue;
    }
    if (byPath) {
      worker.path = dir->Path;
      if (!worker.path.empty())
        worker.path += '/';
      worker.path.append(name);
      struct stat st {};
      if (fstatat(worker.at, worker.path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        visitor_.Failed(*dir, name, errno);
        continue;
      }
      // As the walk hands it on once stat'ed: the stat's type.
      TWalkEntry entry(*dir, -1, name, dos::TypeOfMode(st.st_mode), worker.index);
      visitor_.Take(entry, st);
      continue;
    }
    TWalkEntry entry(*dir, fd.Get(), name, p->type, worker.index);
    if (p->byOpening)
      entry.StatByOpening();
    if (const struct stat* fresh = entry.Stat())
      visitor_.Take(entry, *fresh);
    else
      visitor_.Failed(*dir, name, entry.Error());
  }
}

void TIndexWalk::ReadAfresh(Worker& worker, Dir* dir) {
  if (dir->Up != nullptr && IsAutomountPoint(dir)) {
    Gone(worker, dir);
    return;
  }
  dos::UniqueFd opened;
  int at = root_.Get();
  if (dir->Up != nullptr) {
    opened = dos::UniqueFd(OpenBelow(worker.at, dir->Path, kReadFlags));
    if (!opened.Valid()) {
      Skipped(worker, dir, errno);
      return;
    }
    at = opened.Get();
  }
  struct stat self {};
  if (fstatat(at, ".", &self, AT_SYMLINK_NOFOLLOW) != 0) {
    Skipped(worker, dir, errno);
    return;
  }
  if (dir->Up != nullptr && self.st_dev != dir->Up->Dev && OnPseudoFileSystem(self.st_dev)) {
    Gone(worker, dir);
    return;
  }
  dir->Dev = self.st_dev;
  worker.read.fetch_add(1, std::memory_order_relaxed);
  ++worker.afresh;
  TIndexListing& listing = worker.listings.emplace_back();
  listing.Path = Join(startPath_, dir->Path);
  SetListingStat(listing, self, options_.RacyWindowNs);
  dir->SetSelf(&self);
  dir->Data = visitor_.OpenedDir(*dir, worker.index);
  dir->SetSelf(nullptr);

  bool whole = true;
  dos::DirReader reader(at);
  dos::DirEntry raw{};
  std::uint64_t seenBatches = 0;
  while (reader.Next(raw)) {
    if (reader.Batches() != seenBatches) {
      seenBatches = reader.Batches();
      if (Stopped()) {
        whole = false;
        break;
      }
    }
    std::string_view name = raw.Name;
    if (!AppendIndexName(listing.Names, name, raw.Type))
      whole = false;
    ++listing.EntryCount;
    if (raw.Type == DT_UNKNOWN)
      listing.Flags |= kIndexUntyped;
    TWalkEntry entry(*dir, at, name, raw.Type, worker.index);
    unsigned answer = visitor_.Visit(entry);
    bool take = (answer & TWalkVisitor::kTake) != 0;
    bool enter = (answer & TWalkVisitor::kEnter) != 0 && name != "." && name != ".." &&
                 (entry.Type() == DT_DIR || entry.Type() == DT_UNKNOWN);
    if (!take && !enter)
      continue;
    if (take || (enter && entry.Type() == DT_UNKNOWN)) {
      const struct stat* st = entry.Stat();
      if (st == nullptr) {
        if (take)
          visitor_.Failed(*dir, name, entry.Error());
        continue;
      }
      if (take)
        visitor_.Take(entry, *st);
    }
    if (enter && entry.Type() == DT_DIR)
      NewChild(worker, dir, name,
               dir->Stored != kIndexNone ? store_->Child(dir->Stored, name) : kIndexNone);
  }
  if (reader.Error() != 0) {
    dir->Error = reader.Error();
    visitor_.Failed(*dir, "", reader.Error());
    whole = false;
  }
  // Only a whole listing goes into the index.
  if (!whole)
    worker.listings.pop_back();
  visitor_.Pause(worker.index);
}

void TIndexWalk::Skipped(Worker& worker, Dir* dir, int error) {
  dir->Error = error;
  visitor_.Failed(*dir, "", error);
  Gone(worker, dir);
}

void TIndexWalk::Gone(Worker& worker, const Dir* dir) {
  if (dir->Stored == kIndexNone && dir->Fresh == nullptr)
    return;
  TIndexListing& listing = worker.listings.emplace_back();
  listing.Path = Join(startPath_, dir->Path);
  listing.Gone = true;
}

bool TIndexWalk::OnPseudoFileSystem(dev_t dev) const {
  const std::vector<dev_t>& pseudo = options_.Skip.Pseudo;
  return std::find(pseudo.begin(), pseudo.end(), dev) != pseudo.end();
}

bool TIndexWalk::IsAutomountPoint(const Dir* dir) const {
  // Known by its name before it is opened, as the walk knows it: opening
  // it for reading would mount what it stands for.
  const TSkippedDevices& skip = options_.Skip;
  if (std::find(skip.AutomountNames.begin(), skip.AutomountNames.end(), dir->Name()) ==
      skip.AutomountNames.end())
    return false;
  dos::UniqueFd probe(OpenBelow(root_.Get(), dir->Path, O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  return probe.Valid() && fstat(probe.Get(), &st) == 0 &&
         std::find(skip.AutomountDevs.begin(), skip.AutomountDevs.end(), st.st_dev) !=
             skip.AutomountDevs.end();
}

TWalkEnd TIndexWalk::Finish() {
  if (jobs_)
    jobs_->Wait();
  finished_ = true;
  TWalkEnd end;
  for (auto& worker : workers_)
    end.OutOfMemory = end.OutOfMemory || worker->outOfMemory;
  return end;
}

bool TIndexWalk::HasUpdate() const {
  for (const auto& worker : workers_)
    if (!worker->listings.empty())
      return true;
  return false;
}

bool TIndexWalk::Update(const std::string& file,
                        std::string& error,
                        const std::atomic<bool>* cancel) {
  std::vector<const TIndexListing*> listings;
  std::unordered_set<std::string_view> read;
  for (const auto& worker : workers_)
    for (const TIndexListing& listing : worker->listings) {
      listings.push_back(&listing);
      read.insert(listing.Path);
    }
  if (listings.empty())
    return true;
  // Replaced by another refresh since it was opened: that one is newer.
  struct stat st {};
  if (stat(file.c_str(), &st) != 0 || st.st_ino != store_->Ino())
    return true;
  // What was beside the index stays there, unless read again now.
  std::uint64_t bytes = 0;
  for (const TIndexListing* listing : store_->Fresh())
    if (read.count(listing->Path) == 0)
      listings.push_back(listing);
  for (const TIndexListing* listing : listings)
    bytes += listing->Path.size() + listing->Names.size() + sizeof(TIndexFreshHeader);
  std::string fresh = IndexFreshFile(file);
  if (bytes <= std::max(options_.FreshMost, store_->FileSize() / 64))
    return WriteIndexFresh(fresh, *store_, listings, error);
  // Grown large: into the index, which no longer needs what was beside it.
  if (!WriteIndex(file, store_->Root(), store_->BuiltNs(), store_.get(), listings, error, cancel))
    return false;
  unlink(fresh.c_str());
  return true;
}
