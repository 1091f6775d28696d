#pragma once

// The search options as pieces of the query (query_piece.h), in the order
// the query asks them: the directories left out and the kind by the
// directory's listing, then the size and the date by the stat, and the text
// inside a file last, since it reads the file. The depth and the file
// system only say which directories are entered.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "search/query/query_piece.h"
#include "search/query/search_options.h"
#include "search/query/text_matcher.h"
#include "search/walk/walk_failures.h"

// Directories whose names match the masks ("build;.git") are neither
// listed nor entered. "." and ".." name the directory being read and its
// parent, never one below it: they stay.
class TLeaveOutPiece : public TQueryPiece {
 public:
  explicit TLeaveOutPiece(std::string masks) : masks_(std::move(masks)) {}
  bool ByName(TWalkEntry& entry) const override;
  bool Enters(TWalkEntry& entry) const override;

 private:
  bool LeftOut(std::string_view name) const;

  std::string masks_;
};

// The walk goes at most `most` levels below where it starts: the
// directories found there are listed but not entered.
class TDepthPiece : public TQueryPiece {
 public:
  explicit TDepthPiece(int most) : most_(static_cast<std::uint32_t>(most)) {}
  bool ByName(TWalkEntry&) const override { return true; }
  bool Enters(TWalkEntry& entry) const override { return entry.Dir().Depth() < most_; }

 private:
  std::uint32_t most_;
};

// The walk stays on the file system of the directory it starts in (device
// `dev`): a directory on which another is mounted is listed, and what is
// mounted there is not entered.
class TOneDevicePiece : public TQueryPiece {
 public:
  explicit TOneDevicePiece(dev_t dev) : dev_(dev) {}
  bool ByName(TWalkEntry&) const override { return true; }
  bool Enters(TWalkEntry& entry) const override;

 private:
  dev_t dev_;
};

// Files (anything but a directory) or directories only.
class TKindPiece : public TQueryPiece {
 public:
  explicit TKindPiece(TEntryKind kind) : kind_(kind) {}
  bool ByName(TWalkEntry& entry) const override;

 private:
  TEntryKind kind_;
};

// Files of a size within the limits; no directory.
class TSizePiece : public TQueryPiece {
 public:
  explicit TSizePiece(const TSearchOptions& options) : options_(options) {}
  bool ByName(TWalkEntry&) const override { return true; }
  bool ByStat(TWalkEntry& entry, const struct stat& st) const override;
  TNeeds ByStatNeeds() const override { return TNeeds::Stat; }

 private:
  TSearchOptions options_;
};

// Entries modified within the times asked for.
class TDatePiece : public TQueryPiece {
 public:
  explicit TDatePiece(TTimeBounds bounds) : bounds_(bounds) {}
  bool ByName(TWalkEntry&) const override { return true; }
  bool ByStat(TWalkEntry& entry, const struct stat& st) const override;
  TNeeds ByStatNeeds() const override { return TNeeds::Stat; }

 private:
  TTimeBounds bounds_;
};

// Regular files that hold the text, read by the thread that took them; a
// file that cannot be read is left out and counted.
class TTextPiece : public TQueryPiece {
 public:
  explicit TTextPiece(std::shared_ptr<const TTextMatcher> matcher);
  ~TTextPiece() override;

  bool ByName(TWalkEntry& entry) const override;
  bool ByStat(TWalkEntry& entry, const struct stat& st) const override;
  int FilesOpened() const override { return 1; }
  TNeeds ByStatNeeds() const override { return TNeeds::OpenFile; }

  // Asks the reads to stop at their next block.
  void Stop() { stop_.store(true, std::memory_order_relaxed); }
  // The bytes read so far; any thread may ask.
  std::uint64_t BytesRead() const { return bytes_.load(std::memory_order_relaxed); }
  // The files that could not be read, the first in walk order; once the
  // walk is over.
  const TWalkFailures& Unread() const { return unread_; }

 private:
  // The thread's buffer; null for a thread beyond the usual count.
  TScanBuffer* Buffer(int thread) const;

  std::shared_ptr<const TTextMatcher> matcher_;
  // One per walking thread, made and used by that thread alone.
  mutable std::vector<std::unique_ptr<TScanBuffer>> buffers_;
  mutable std::atomic<bool> stop_{false};
  mutable std::atomic<std::uint64_t> bytes_{0};
  mutable TWalkFailures unread_;
};
