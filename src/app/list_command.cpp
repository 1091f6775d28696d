#include "app/list_command.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "dos/path.h"
#include "dos/settings.h"
#include "search/model/file_search.h"
#include "search/model/index_update.h"
#include "search/model/search_problems.h"
#include "search/model/search_threads.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "search/order/list_order.h"
#include "search/output/list_writer.h"

namespace {

// The search takes masks of up to 79 characters.
constexpr int kSearchMaskMax = 79;

// Names in a message may hold control bytes (an escape sequence in a
// directory's name): they reach the terminal as "?".
void Complain(const std::string& text) {
  std::fprintf(stderr, "quarvel: %s\n", dos::Printable(text).c_str());
}

// The directory part of a mask given as a host path ("src" of
// "src/*.c"), which is how a failure to search it is told; "" for a DOS
// mask, whose own DOS path is told.
std::string GivenHostDir(const std::string& given) {
  // The first mask's, as CommandLineMask reads it.
  size_t slash = given.substr(0, given.find(';')).rfind('/');
  if (slash == std::string::npos || dos::HasDrive(given))
    return "";
  return slash == 0 ? "/" : given.substr(0, slash);
}

}  // namespace

bool WriteListInOrder(const TFileCollection& files,
                      TListOrder order,
                      TListFormat format,
                      int fd,
                      bool& noRoom,
                      std::string& error) {
  noRoom = false;
  if (order == TListOrder::Name)
    return WriteFileList(&files, format, fd, error, &SearchThreads());
  std::vector<const TFileEntry*> lines;
  try {
    lines.resize(static_cast<size_t>(files.Count()));
    for (int i = 0; i < files.Count(); ++i)
      lines[static_cast<size_t>(i)] = static_cast<const TFileEntry*>(files.At(i));
    lines = OrderedLines(std::move(lines), order);
  } catch (const std::bad_alloc&) {
    noRoom = true;
    return true;
  }
  return WriteFileList(lines, format, fd, error, &SearchThreads());
}

int RunListCommand(const TCommandLine& line) {
  std::string mask, error;
  if (!CommandLineMask(line.Mask, kSearchMaskMax, mask, error)) {
    Complain(error);
    return 2;
  }
  TSearchResult result = RunFileSearch(mask, {}, {}, line.Search);
  // What the search read afresh goes into the index while the list is
  // written, and is in it before the command ends.
  struct TUpdateWritten {
    ~TUpdateWritten() { WaitForIndexUpdate(); }
  } updateWritten;
  if (!result.Files) {
    Complain("not enough memory to search");
    return 2;
  }
  TListFormat format = line.NulSeparated ? TListFormat::kNul : TListFormat::kLines;
  bool noRoom = false;
  bool written =
      WriteListInOrder(*result.Files, line.Search.Order, format, STDOUT_FILENO, noRoom, error);
  if (!result.IndexProblem.empty())
    Complain(result.IndexProblem + " (the disk was searched instead)");
  for (const std::string& problem : SearchProblemLines(result.Problems, GivenHostDir(line.Mask)))
    Complain(problem);
  if (noRoom) {
    Complain(std::string("not enough memory to put the list ") + OrderText(line.Search.Order));
    return 2;
  }
  if (!written) {
    Complain("cannot write the list: " + error);
    return 2;
  }
  // Nothing searched at all (the start directory not entered, or not
  // read), or a list cut short, is a failure; directories left out on the
  // way are only told.
  const TSearchProblems& p = result.Problems;
  if (!p.StartDir.empty() || p.NothingSearched || p.OutOfMemory)
    return 2;
  // "." and ".." alone are no files found: none was printed.
  return ListRecordCount(result.Files.get()) > 0 ? 0 : 1;
}
