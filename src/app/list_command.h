#pragma once

#include <string>

#include "search/output/list_writer.h"
#include "search/query/search_options.h"

struct TCommandLine;
class TFileCollection;

// `quarvel --list MASK`: searches as the finder does, with no screen, and
// prints the host paths of the list in its order to standard output, one a
// line (each ended by a NUL byte with -0). What went wrong on the way goes
// to standard error. Gives the exit status: 0 when something was found, 1
// when nothing was, 2 when the search or the output failed.
int RunListCommand(const TCommandLine& line);

// Writes the entries of `files` in `order` to `fd` in `format`. A list that
// fits but whose other order does not is not written in the wrong order:
// nothing is written and `noRoom` says so. False with `error` saying why
// when a write fails.
bool WriteListInOrder(const TFileCollection& files,
                      TListOrder order,
                      TListFormat format,
                      int fd,
                      bool& noRoom,
                      std::string& error);
