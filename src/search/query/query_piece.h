#pragma once

// One predicate of a search's query (search_query.h): an entry is listed
// when every piece of the query accepts it. A new kind of predicate (the
// size, the date, what a file holds...) is a new piece:
//   - ByName decides from what the directory's listing gives, the name and
//     the type (DT_UNKNOWN on some file systems; entry.Stat() gets the stat
//     there and then, at a cost): false rules the entry out before it is
//     even stat'ed;
//   - ByStat decides, for the entries every piece let through ByName, with
//     the entry's stat, on any thread;
//   - Enters decides, for a directory the walk could enter (one whose type
//     the listing gives as a directory or does not give), whether it does:
//     false keeps the walk out of it, whether it is listed or not;
//   - FilesOpened tells the walk how many descriptors the piece holds at
//     once on a thread (one to read a file's text, say), so that its budget
//     keeps room for them;
//   - MatchesNothing lets a search that cannot list anything walk nothing;
//   - ByStatNeeds says what ByStat looks at: nothing, the stat, or the file
//     itself, open (entry.File(), when the walk stat'ed it by opening it);
//   - ForThread makes what a piece changes as it looks at entries (a
//     buffer to read files into, say) for one walking thread, as a builder
//     makes each thread its own visitor: the query asks every piece once
//     for each thread before the walk, and that thread's ByStat goes to it.
// Pieces are shared by the walking threads and never change (const); what
// a thread's part adds to for all (a count, a stop) is made safe across
// threads where it is kept.
#include <sys/stat.h>

#include <memory>
#include <string>

#include "dos/wildcard.h"
#include "search/walk/walk_visitor.h"

class TQueryPiece {
 public:
  enum class TNeeds { Nothing, Stat, OpenFile };

  // A piece's part on one walking thread, used by that thread alone.
  class TOnThread {
   public:
    virtual ~TOnThread() = default;
    virtual bool ByStat(TWalkEntry& entry, const struct stat& st) = 0;
  };

  virtual ~TQueryPiece() = default;
  // Null where ByStat needs nothing of its own on a thread: the piece's
  // own ByStat serves every thread then. May throw std::bad_alloc.
  virtual std::unique_ptr<TOnThread> ForThread() const { return nullptr; }
  virtual bool ByName(TWalkEntry& entry) const = 0;
  virtual bool ByStat(TWalkEntry& /*entry*/, const struct stat& /*st*/) const { return true; }
  virtual bool Enters(TWalkEntry& /*entry*/) const { return true; }
  virtual int FilesOpened() const { return 0; }
  virtual bool MatchesNothing() const { return false; }
  virtual TNeeds ByStatNeeds() const { return TNeeds::Nothing; }
};

// The DOS wildcard of the mask's file part, "*.TXT" (dos/wildcard.h): a
// name matches it, whatever the entry is. An empty one matches nothing.
class TWildcardPiece : public TQueryPiece {
 public:
  explicit TWildcardPiece(std::string pattern)
      : pattern_(std::move(pattern)), wildcard_(pattern_) {}
  bool ByName(TWalkEntry& entry) const override;
  bool MatchesNothing() const override { return pattern_.empty(); }

 private:
  std::string pattern_;
  dos::TWildcard wildcard_;  // the pattern taken apart once for every name
};
