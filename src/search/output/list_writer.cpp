#include "search/output/list_writer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "dos/atomic_file.h"
#include "dos/write_all.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "search/walk/thread_pool.h"

namespace {

bool NeedsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

void AppendCsvField(std::string& out, std::string_view field) {
  if (!NeedsQuotes(field)) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"')
      out += '"';
    out += c;
  }
  out += '"';
}

// The lines to write: a list's entries, or lines of their own.
class TLinesToWrite {
 public:
  explicit TLinesToWrite(const TFileCollection* files) : files_(files) {}
  explicit TLinesToWrite(std::span<const TFileEntry* const> lines) : lines_(lines) {}
  int Count() const {
    return files_ != nullptr ? files_->Count() : static_cast<int>(lines_.size());
  }
  const TFileEntry* At(int i) const {
    return files_ != nullptr ? static_cast<const TFileEntry*>(files_->At(i))
                             : lines_[static_cast<size_t>(i)];
  }

 private:
  const TFileCollection* files_ = nullptr;
  std::span<const TFileEntry* const> lines_;
};

// Entries that one thread puts in text at a time.
constexpr int kBlock = 16384;
// ...and at a time when the heap has no room for a block.
constexpr int kPiece = 64;

// The records of entries [from, to) of `files`, appended to `out`; false
// when the heap ran out on the way.
bool FormatBlock(const TLinesToWrite& files,
                 int from,
                 int to,
                 TListFormat format,
                 std::string& out) {
  try {
    THostPathMaker paths;
    // The entries of a sorted list lie all over the heap: each is fetched
    // a few entries ahead, and its directory once it has come.
    constexpr int kAhead = 16;
    for (int i = from; i < to; ++i) {
      if (i + kAhead < to)
        __builtin_prefetch(files.At(i + kAhead));
      if (i + kAhead / 2 < to)
        __builtin_prefetch(files.At(i + kAhead / 2)->Place());
      AppendListRecord(out, *files.At(i), format, paths);
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Block `b` of the `count` entries of `files` written a few records at a
// time: short of memory (a search that ran out leaves little), a whole
// block may not fit. `text` is the block's slot, freed first.
template <typename Write>
bool WriteInPieces(const TLinesToWrite& files,
                   int b,
                   int count,
                   TListFormat format,
                   std::string& text,
                   std::string& error,
                   Write& write) {
  std::string().swap(text);
  int from = b * kBlock;
  int to = std::min(count, from + kBlock);
  for (int piece = from; piece < to; piece += kPiece) {
    std::string part;
    if (!FormatBlock(files, piece, std::min(to, piece + kPiece), format, part)) {
      error = "not enough memory";
      return false;
    }
    if (!write(std::string_view(part)))
      return false;
  }
  return true;
}

// Blocks put in text ahead of the one being written, per thread: enough
// to keep the threads busy while a block goes out, little enough memory.
constexpr int kAheadPerThread = 2;

// Starts up to `threads` helpers on `pool`, else on a pool of the write's
// own (`own`); how many started.
int StartHelpers(TThreadPool* pool,
                 int threads,
                 const std::function<void()>& helper,
                 std::unique_ptr<TThreadPool>& own,
                 std::optional<TPoolJobs>& helpers) {
  if (pool == nullptr) {
    try {
      own = std::make_unique<TThreadPool>(threads);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    pool = own.get();
  }
  helpers.emplace(*pool);
  int started = 0;
  while (started < threads && helpers->Run(helper))
    ++started;
  return started;
}

// Calls `write` with the list's records in their order, a block at a time.
// Helper threads put the blocks in text, each taking the next block not yet
// taken, while this thread writes out the finished ones in order: the
// writing overlaps the formatting, and a thread that the machine runs late
// holds up only its own block.
template <typename Write>
bool ForEachChunk(const TLinesToWrite& files,
                  TThreadPool* pool,
                  TListFormat format,
                  std::string& error,
                  Write&& write) {
  if (format == TListFormat::kCsv && !write(CsvHeader()))
    return false;
  int count = files.Count();
  int blocks = (count + kBlock - 1) / kBlock;
  if (blocks == 0)
    return true;
  int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  threads = std::min(threads, blocks);
  // A block's slot holds its text from when a helper takes it until it is
  // written; block b uses slot b % slots.
  int slots = std::max(1, threads * kAheadPerThread);
  struct Slot {
    std::string text;
    int block = -1;  // the block whose text is done in it, -1 when none
    bool formatted = false;
  };
  std::vector<Slot> slot(static_cast<size_t>(slots));
  std::mutex lock;
  std::condition_variable changed;
  int nextBlock = 0;  // the next block a helper takes
  int written = 0;    // blocks written so far
  bool stop = false;  // the writing failed: helpers take no more blocks
  // A block did not fit in the heap: helpers take no more, and this thread
  // writes the blocks that none took a few records at a time.
  bool shortOfMemory = false;

  auto formatBlock = [&](int b, std::string& text) {
    int from = b * kBlock;
    text.clear();
    return FormatBlock(files, from, std::min(count, from + kBlock), format, text);
  };
  auto helper = [&] {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      // The next block, once its slot's earlier block has been written.
      changed.wait(hold, [&] {
        return stop || shortOfMemory || nextBlock >= blocks || nextBlock < written + slots;
      });
      if (stop || shortOfMemory || nextBlock >= blocks)
        return;
      int b = nextBlock++;
      Slot& s = slot[static_cast<size_t>(b % slots)];
      std::string text = std::move(s.text);
      hold.unlock();
      bool ok = formatBlock(b, text);
      if (!ok)
        std::string().swap(text);  // its room goes to the pieces
      hold.lock();
      shortOfMemory = shortOfMemory || !ok;
      s.text = std::move(text);
      s.formatted = ok;
      s.block = b;
      changed.notify_all();
    }
  };

  std::unique_ptr<TThreadPool> own;
  std::optional<TPoolJobs> helpers;
  // No thread to be had: this one formats what is left.
  int started = StartHelpers(pool, threads, helper, own, helpers);
  bool ok = true;
  for (int b = 0; b < blocks && ok; ++b) {
    Slot& s = slot[static_cast<size_t>(b % slots)];
    std::unique_lock<std::mutex> hold(lock);
    if (started == 0) {
      if (s.block != b || !s.formatted)
        s.formatted = formatBlock(b, s.text);
      s.block = b;
    } else {
      changed.wait(hold, [&] { return s.block == b || (shortOfMemory && nextBlock <= b); });
      if (s.block != b)
        s.formatted = false;  // taken by none: done here in pieces
    }
    hold.unlock();
    if (!s.formatted && started > 0) {
      // Short of memory: the helpers take no more blocks, and what they
      // hold while they finish the ones they took is what the pieces need.
      helpers->Wait();
      started = 0;
      for (Slot& other : slot)
        if (other.block <= b || !other.formatted)
          std::string().swap(other.text);
    }
    // The slot is not handed on before `written` moves past it.
    if (s.formatted)
      ok = write(std::string_view(s.text));
    else
      ok = WriteInPieces(files, b, count, format, s.text, error, write);
    hold.lock();
    written = b + 1;
    if (!ok)
      stop = true;
    changed.notify_all();
  }
  if (helpers)
    helpers->Wait();
  return ok;
}

}  // namespace

std::string_view CsvHeader() {
  return "name,modified,size,directory\n";
}

bool HasListRecord(const TFileEntry& entry) {
  std::string_view name = entry.Name();
  return name != "." && name != "..";
}

int ListRecordCount(const TFileCollection* files) {
  int count = 0;
  for (int i = 0; files != nullptr && i < files->Count(); ++i)
    count += HasListRecord(*static_cast<const TFileEntry*>(files->At(i))) ? 1 : 0;
  return count;
}

int ListRecordCount(std::span<const TFileEntry* const> lines) {
  int count = 0;
  for (const TFileEntry* line : lines)
    count += HasListRecord(*line) ? 1 : 0;
  return count;
}

void AppendListRecord(std::string& out,
                      const TFileEntry& entry,
                      TListFormat format,
                      THostPathMaker& paths) {
  if (!HasListRecord(entry))
    return;
  if (format != TListFormat::kCsv) {
    paths.Append(out, entry);
    out += format == TListFormat::kNul ? '\0' : '\n';
    return;
  }
  std::string path;
  paths.Append(path, entry);
  size_t slash = path.rfind('/');
  std::string_view dir = slash == std::string::npos ? std::string_view()
                         : slash == 0               ? std::string_view("/")
                                                    : std::string_view(path).substr(0, slash);
  dos::DateTime t = entry.Time();
  char when[48];
  std::snprintf(when, sizeof when, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned{t.Year},
                unsigned{t.Month}, unsigned{t.Day}, unsigned{t.Hour}, unsigned{t.Min},
                unsigned{t.Sec});
  AppendCsvField(out, entry.Name());
  out += ',';
  out += when;
  out += ',';
  out += std::to_string(entry.Size);
  out += ',';
  AppendCsvField(out, dir);
  out += '\n';
}

namespace {

bool Write(const TLinesToWrite& lines,
           TListFormat format,
           int fd,
           std::string& error,
           TThreadPool* pool) {
  return ForEachChunk(lines, pool, format, error,
                      [&](std::string_view bytes) { return dos::WriteAll(fd, bytes, error); });
}

bool Save(const TLinesToWrite& lines,
          TListFormat format,
          const std::string& path,
          std::string& error,
          TThreadPool* pool) {
  dos::TAtomicFile file;
  if (!file.Open(path, error))
    return false;
  if (!ForEachChunk(lines, pool, format, error,
                    [&](std::string_view bytes) { return file.Write(bytes, error); }))
    return false;
  return file.Commit(error);
}

}  // namespace

bool WriteFileList(const TFileCollection* files,
                   TListFormat format,
                   int fd,
                   std::string& error,
                   TThreadPool* pool) {
  return Write(TLinesToWrite(files), format, fd, error, pool);
}

bool WriteFileList(std::span<const TFileEntry* const> lines,
                   TListFormat format,
                   int fd,
                   std::string& error,
                   TThreadPool* pool) {
  return Write(TLinesToWrite(lines), format, fd, error, pool);
}

bool SaveFileList(const TFileCollection* files,
                  TListFormat format,
                  const std::string& path,
                  std::string& error,
                  TThreadPool* pool) {
  return Save(TLinesToWrite(files), format, path, error, pool);
}

bool SaveFileList(std::span<const TFileEntry* const> lines,
                  TListFormat format,
                  const std::string& path,
                  std::string& error,
                  TThreadPool* pool) {
  return Save(TLinesToWrite(lines), format, path, error, pool);
}
