#pragma once

struct TCommandLine;

// `quarvel --list MASK`: searches as the finder does, with no screen, and
// prints the host paths of the list in its order to standard output, one a
// line (each ended by a NUL byte with -0). What went wrong on the way goes
// to standard error. Gives the exit status: 0 when something was found, 1
// when nothing was, 2 when the search or the output failed.
int RunListCommand(const TCommandLine& line);
