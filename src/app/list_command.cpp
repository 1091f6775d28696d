#include "app/list_command.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "dos/path.h"
#include "dos/write_all.h"
#include "search/model/file_search.h"
#include "search/model/search_problems.h"
#include "search/model/search_threads.h"
#include "search/order/file_entry.h"
#include "search/order/list_order.h"
#include "search/output/list_writer.h"

namespace {

// The search takes masks of up to 79 characters.
constexpr int kSearchMaskMax = 79;

void Complain(const std::string& text) {
  std::fprintf(stderr, "quarvel: %s\n", text.c_str());
}

// The directory part of a mask given as a host path ("src" of
// "src/*.c"), which is how a failure to search it is told; "" for a DOS
// mask, whose own DOS path is told.
std::string GivenHostDir(const std::string& given) {
  size_t slash = given.rfind('/');
  if (slash == std::string::npos || dos::HasDrive(given))
    return "";
  return slash == 0 ? "/" : given.substr(0, slash);
}

// The list in the order `view` shows, to standard output, a chunk at a time.
bool WriteOrdered(const TOrderedList& view, TListFormat format, std::string& error) {
  std::string chunk;
  if (format == TListFormat::kCsv)
    chunk += CsvHeader();
  THostPathMaker paths;
  for (int i = 0; i < view.Count(); ++i) {
    AppendListRecord(chunk, *view.At(i), format, paths);
    if (chunk.size() >= (1u << 20)) {
      if (!dos::WriteAll(STDOUT_FILENO, chunk, error))
        return false;
      chunk.clear();
    }
  }
  return dos::WriteAll(STDOUT_FILENO, chunk, error);
}

}  // namespace

int RunListCommand(const TCommandLine& line) {
  std::string mask, error;
  if (!CommandLineMask(line.Mask, kSearchMaskMax, mask, error)) {
    Complain(error);
    return 2;
  }
  TSearchResult result = RunFileSearch(mask, {}, {}, line.Search);
  if (!result.Files) {
    Complain("not enough memory to search");
    return 2;
  }
  TListFormat format = line.NulSeparated ? TListFormat::kNul : TListFormat::kLines;
  bool written;
  if (line.Search.Order != TListOrder::Name) {
    TOrderedList view;
    view.Reorder(result.Files.get(), line.Search.Order);
    written = WriteOrdered(view, format, error);
  } else {
    written = WriteFileList(result.Files.get(), format, SearchThreads(), STDOUT_FILENO, error);
  }
  for (const std::string& problem : SearchProblemLines(result.Problems, GivenHostDir(line.Mask)))
    Complain(problem);
  if (!written) {
    Complain("cannot write the list: " + error);
    return 2;
  }
  // Nothing searched at all, or a list cut short, is a failure; directories
  // left out on the way are only told.
  if (!result.Problems.StartDir.empty() || result.Problems.OutOfMemory)
    return 2;
  return result.Count > 0 ? 0 : 1;
}
