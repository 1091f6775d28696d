#pragma once

#include <string>

class TFileEntry;

// The one-line text of a found file, shown in the list and printed as it
// is: the name padded to 13 columns (a longer name followed by one blank),
// the date and time, one blank, then the directory.
std::string EntryLineText(const TFileEntry& entry);
