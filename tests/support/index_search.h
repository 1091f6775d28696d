#pragma once

// What the index's tests share: a search of the DOS layer's current
// directory through the walk or through an index, as lines and problems
// text, and a wait for the file system's clock.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "dos/current_dir.h"
#include "dos/drives.h"
#include "search/index/index_store.h"
#include "search/index/index_walk.h"
#include "search/index/index_writer.h"
#include "search/model/file_search.h"
#include "search/model/search_problems.h"
#include "search/order/file_collection.h"
#include "search/order/search_query.h"
#include "search/query/option_pieces.h"
#include "search/query/query_piece.h"
#include "search/walk/parallel_walk.h"
#include "support/entry_lines.h"

struct TListed {
  std::vector<std::string> Lines;  // the list, exact, in its order
  std::string Problems;            // what the finder would say went wrong
  std::uint64_t Afresh = 0;        // directories the index read afresh
  bool operator==(const TListed& o) const { return Lines == o.Lines && Problems == o.Problems; }
};

inline std::string Text(const TListed& listed) {
  std::string text;
  for (const std::string& line : listed.Lines)
    text += line + "\n";
  return text + "problems: " + listed.Problems + "\n";
}

// What a test's search from an index does otherwise than a search's own.
struct TIndexTweaks {
  std::int64_t RacyWindowNs = 0;  // the tests wait for the clock's step instead
  bool Update = true;
  std::uint64_t FreshMost = TIndexWalk::Options().FreshMost;
  // Stays on this device (--one-file-system), when not 0.
  dev_t OneDevice = 0;
};

// Searches the current directory for `pattern`: through the index in
// `file` (whose root holds it at `rel`) when one is given, else the walk.
// The index is updated afterwards with what it read afresh.
// With `containing`, only files that hold that text (which the query
// reads through the directory's descriptor).
inline TListed SearchHere(const std::string& pattern,
                          bool hidden,
                          int threads,
                          const std::string& file = "",
                          const std::string& rel = "",
                          const char* containing = nullptr,
                          const TIndexTweaks& tweaks = {}) {
  std::string start = dos::GetDir();
  if (start.back() != '\\')
    start += '\\';
  TSearchQuery query(start, dos::FindDrive(0)->Dirs.empty());
  query.Add(std::make_unique<TWildcardPiece>(pattern));
  query.EnterHidden(hidden);
  if (tweaks.OneDevice != 0)
    query.Add(std::make_unique<TOneDevicePiece>(tweaks.OneDevice));
  TTextPiece* text = nullptr;
  if (containing != nullptr) {
    TTextQuery asked;
    asked.Text = containing;
    auto piece = std::make_unique<TTextPiece>(TTextMatcher::Make(asked, nullptr));
    text = piece.get();
    query.Add(std::move(piece));
  }
  std::unique_ptr<TWalkSource> source;
  TIndexWalk* index = nullptr;
  TListed listed;
  if (!file.empty()) {
    TIndexStore::TOpened opened;
    std::string why;
    std::shared_ptr<const TIndexStore> store = TIndexStore::Open(file, opened, why);
    if (store == nullptr) {
      listed.Problems = "index not opened: " + why;
      return listed;
    }
    std::uint32_t first = store->Find(rel);
    if (first == kIndexNone) {
      listed.Problems = "index does not hold " + rel;
      return listed;
    }
    TIndexWalk::Options options;
    options.Threads = threads;
    options.RacyWindowNs = tweaks.RacyWindowNs;
    options.FreshMost = tweaks.FreshMost;
    options.Skip = SkippedDevicesNow();
    auto walk = std::make_unique<TIndexWalk>(query, store, first, rel, options);
    index = walk.get();
    source = std::move(walk);
  } else {
    TParallelWalk::Options options;
    options.Threads = threads;
    options.Skip = SkippedDevicesNow();
    source = std::make_unique<TParallelWalk>(query, options);
  }
  source->Start(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  TSearchProblems problems;
  TWalkEnd end = source->Finish();
  problems.DescriptorLimit = end.DescriptorLimit;
  problems.OutOfMemory = end.OutOfMemory;
  NoteWalkFailures(query.Failures(), start, true, problems);
  if (text != nullptr)
    NoteWalkFailures(text->Unread(), start, false, problems);
  TFileCollection list(500, 100);
  if (!query.Finish(list))
    problems.OutOfMemory = true;
  listed.Lines = EntryLines(list, EntryForm::Exact);
  listed.Problems = SearchProblemsText(problems);
  if (index != nullptr) {
    listed.Afresh = index->DirsAfresh();
    if (!tweaks.Update)
      return listed;
    std::string error;
    if (!index->Update(file, error))
      listed.Problems += " [update failed: " + error + "]";
  }
  return listed;
}

// Waits until a change made from now on gets a later change time than
// any made so far, `probeDir` being on the same file system: its clock
// moves in steps, and an index cannot tell a change in the step it read
// a directory in (the program leaves a margin of seconds for that; the
// tests wait for the step instead).
inline void WaitForNextClockStep(const std::string& probeDir) {
  std::int64_t now = IndexNowNs();
  std::string probe = probeDir + "/.clock-probe";
  for (;;) {
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (write(fd, "x", 1) < 0)
        break;
      close(fd);
    }
    struct stat st {};
    if (stat(probe.c_str(), &st) != 0)
      break;
    std::int64_t changed =
        static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    if (changed > now)
      break;
    usleep(1000);
  }
  unlink(probe.c_str());
}
