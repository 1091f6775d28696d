#pragma once

struct TCommandLine;

// `quarvel --index [DIR...]`: builds or refreshes the index of each
// directory (the current drive's root when none is given), one line each
// on standard output; `--index --forget DIR...` removes their indexes.
// 0 when every one was done, 1 otherwise (each failure told on standard
// error).
int RunIndexCommand(const TCommandLine& line);
