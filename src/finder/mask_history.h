#pragma once

#include <cstdint>
#include <string>

// The masks searched before, kept across runs: the mask line's history
// (history id kMaskHistoryId), in a file of one mask a line, the newest
// first. The file is written whole to a new file and renamed over the old,
// so it is never left torn; a file that cannot be written leaves the
// history for this run only, and nobody is bothered with it. Only our own
// regular file, by its own name, is read or replaced: a link, a pipe, a
// terminal or another user's file is left alone (and never waited on), as
// is a file larger than a history.
inline constexpr uint8_t kMaskHistoryId = 1;

// Where the history is kept: $XDG_STATE_HOME/quarvel/masks, or
// ~/.local/state/quarvel/masks when XDG_STATE_HOME is not set (or not an
// absolute path); "" without a home.
std::string DefaultMaskHistoryPath();

// Reads the history from `path` and keeps it there from now on. What the
// file cannot hold is left out: lines too long for a mask or with control
// characters, a last line without its line end (a torn write), anything
// past the first 100 masks or past the first 64 KiB.
void UseMaskHistoryFile(const std::string& path);

// Writes the history to its file, when UseMaskHistoryFile gave one (making
// its directory first); false when it could not be written. Another
// program open at once may have written the file since: what it holds then
// is kept, after the masks this run searched since, and the history shows
// both from now on.
bool SaveMaskHistory();
