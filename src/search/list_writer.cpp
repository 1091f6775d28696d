#include "search/list_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dos/atomic_file.h"
#include "search/file_collection.h"
#include "search/file_entry.h"

namespace {

// Written out in pieces of about this size.
constexpr size_t kChunk = 1 << 20;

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

// Calls `write` with the list's records, a chunk at a time.
template <typename Write>
bool ForEachChunk(const TFileCollection* files, TListFormat format, Write&& write) {
  std::string chunk;
  chunk.reserve(kChunk + 4096);
  if (format == TListFormat::kCsv)
    chunk += CsvHeader();
  int count = files ? files->Count() : 0;
  for (int i = 0; i < count; ++i) {
    AppendListRecord(chunk, *static_cast<const TFileEntry*>(files->At(i)), format);
    if (chunk.size() >= kChunk) {
      if (!write(chunk))
        return false;
      chunk.clear();
    }
  }
  return chunk.empty() || write(chunk);
}

}  // namespace

std::string_view CsvHeader() {
  return "name,modified,size,directory\n";
}

void AppendListRecord(std::string& out, const TFileEntry& entry, TListFormat format) {
  std::string path = HostPathOf(entry);
  if (format != TListFormat::kCsv) {
    out += path;
    out += format == TListFormat::kNul ? '\0' : '\n';
    return;
  }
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
  return ForEachChunk(files, format, [&](std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0) {
        error = std::strerror(n < 0 ? errno : ENOSPC);
        return false;
      }
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  });
}

bool SaveFileList(const TFileCollection* files,
                  TListFormat format,
                  const std::string& path,
                  std::string& error) {
  dos::TAtomicFile file;
  if (!file.Open(path, error))
    return false;
  if (!ForEachChunk(files, format,
                    [&](std::string_view bytes) { return file.Write(bytes, error); }))
    return false;
  return file.Commit(error);
}
