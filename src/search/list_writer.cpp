#include "search/list_writer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "dos/atomic_file.h"
#include "dos/write_all.h"
#include "search/file_collection.h"
#include "search/file_entry.h"
#include "search/list_order.h"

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

// Entries that one thread puts in text at a time.
constexpr int kBlock = 16384;
// ...and at a time when the heap has no room for a block.
constexpr int kPiece = 64;

// The records of entries [from, to), `at` giving each, appended to `out`;
// false when the heap ran out on the way.
template <typename At>
bool FormatBlock(const At& at, int from, int to, TListFormat format, std::string& out) {
  try {
    THostPathMaker paths;
    for (int i = from; i < to; ++i)
      AppendListRecord(out, at(i), format, paths);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Calls `write` with the records of `count` entries in their order (`at`
// gives each), a few blocks at a time, each block put in text on a thread
// of its own: a long list goes out as fast as it can be written.
template <typename At, typename Write>
bool ForEachChunk(int count, const At& at, TListFormat format, std::string& error, Write&& write) {
  if (format == TListFormat::kCsv && !write(CsvHeader()))
    return false;
  int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  std::vector<std::string> texts(threads);
  std::unique_ptr<bool[]> formatted(new bool[threads]);
  for (int start = 0; start < count; start += kBlock * threads) {
    std::vector<std::thread> helpers;
    auto block = [&](int t) {
      int from = start + t * kBlock;
      texts[t].clear();
      formatted[t] = FormatBlock(at, from, std::min(count, from + kBlock), format, texts[t]);
    };
    for (int t = 1; t < threads && start + t * kBlock < count; ++t) {
      try {
        helpers.emplace_back(block, t);
      } catch (const std::system_error&) {
        break;  // no thread to be had: this one does the rest
      } catch (const std::bad_alloc&) {
        break;
      }
    }
    int started = static_cast<int>(helpers.size());
    block(0);
    for (std::thread& helper : helpers)
      helper.join();
    for (int t = started + 1; t < threads && start + t * kBlock < count; ++t)
      block(t);
    for (int t = 0; t < threads && start + t * kBlock < count; ++t) {
      if (formatted[t]) {
        if (!write(texts[t]))
          return false;
        continue;
      }
      // Short of memory (a search that ran out leaves little): the block
      // goes out a few records at a time.
      std::string().swap(texts[t]);
      int from = start + t * kBlock;
      int to = std::min(count, from + kBlock);
      for (int piece = from; piece < to; piece += kPiece) {
        std::string text;
        if (!FormatBlock(at, piece, std::min(to, piece + kPiece), format, text)) {
          error = "not enough memory";
          return false;
        }
        if (!write(text))
          return false;
      }
    }
  }
  return true;
}

// The same for the list's entries in its order.
template <typename Write>
bool ForEachChunk(const TFileCollection* files,
                  TListFormat format,
                  std::string& error,
                  Write&& write) {
  auto at = [files](int i) -> const TFileEntry& {
    return *static_cast<const TFileEntry*>(files->At(i));
  };
  return ForEachChunk(files ? files->Count() : 0, at, format, error, write);
}

}  // namespace

std::string_view CsvHeader() {
  return "name,modified,size,directory\n";
}

void AppendListRecord(std::string& out,
                      const TFileEntry& entry,
                      TListFormat format,
                      THostPathMaker& paths) {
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

bool WriteFileList(const TFileCollection* files, TListFormat format, int fd, std::string& error) {
  return ForEachChunk(files, format, error,
                      [&](std::string_view bytes) { return dos::WriteAll(fd, bytes, error); });
}

bool WriteFileList(const TOrderedList& view, TListFormat format, int fd, std::string& error) {
  auto at = [&view](int i) -> const TFileEntry& { return *view.At(i); };
  return ForEachChunk(view.Count(), at, format, error,
                      [&](std::string_view bytes) { return dos::WriteAll(fd, bytes, error); });
}

bool SaveFileList(const TFileCollection* files,
                  TListFormat format,
                  const std::string& path,
                  std::string& error) {
  dos::TAtomicFile file;
  if (!file.Open(path, error))
    return false;
  if (!ForEachChunk(files, format, error,
                    [&](std::string_view bytes) { return file.Write(bytes, error); }))
    return false;
  return file.Commit(error);
}
