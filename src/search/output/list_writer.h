#pragma once

#include <span>
#include <string>
#include <string_view>

class TFileCollection;
class TFileEntry;
class THostPathMaker;
class TThreadPool;

// The forms in which a list of found files goes to other programs.
enum class TListFormat {
  kLines,  // each file's host path and a line end
  kNul,    // each file's host path and a NUL byte (names may hold line ends)
  kCsv,    // a header, then name, date and time (ISO 8601), size, host directory
};

// The CSV header line, with its line end.
std::string_view CsvHeader();

// Host paths name real files: "." and ".." of the screen's list (each
// directory's own and its parent's entry) have no record in any format,
// and no count of what was written holds them.
bool HasListRecord(const TFileEntry& entry);
// The entries of `files` (none for null) that have a record.
int ListRecordCount(const TFileCollection* files);
int ListRecordCount(std::span<const TFileEntry* const> lines);

// Appends the record of one entry in `format` (nothing for "." and ".."),
// its host path made by `paths`. CSV fields that hold a comma, a quote, a
// line end or a carriage return are quoted, their quotes doubled; the bytes
// of names are kept as they are, valid UTF-8 or not.
void AppendListRecord(std::string& out,
                      const TFileEntry& entry,
                      TListFormat format,
                      THostPathMaker& paths);

// Writes every entry of `files` (none for null), in the list's order, to
// the descriptor `fd`, the lines put in text by helpers on `pool` (null: a
// pool of the write's own) while this thread writes. False with `error`
// saying why when a write fails.
bool WriteFileList(const TFileCollection* files,
                   TListFormat format,
                   int fd,
                   std::string& error,
                   TThreadPool* pool = nullptr);
// The same for lines in the order given (a list shown in another order).
bool WriteFileList(std::span<const TFileEntry* const> lines,
                   TListFormat format,
                   int fd,
                   std::string& error,
                   TThreadPool* pool = nullptr);

// Saves the list at `path` in `format`: written whole to a new file and
// renamed over `path`, so that a failure leaves what was there before.
// False with `error` saying why.
bool SaveFileList(const TFileCollection* files,
                  TListFormat format,
                  const std::string& path,
                  std::string& error,
                  TThreadPool* pool = nullptr);
// The same for lines in the order given.
bool SaveFileList(std::span<const TFileEntry* const> lines,
                  TListFormat format,
                  const std::string& path,
                  std::string& error,
                  TThreadPool* pool = nullptr);
