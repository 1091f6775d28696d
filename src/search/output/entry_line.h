#pragma once

#include <string>
#include <vector>

class TFileEntry;

// The one-line text of a found file, shown in the list and printed as it
// is: the name padded to 13 columns (a longer name followed by one blank),
// the date and time, one blank, then the directory.
std::string EntryLineText(const TFileEntry& entry);

// The widths of the columns a wider list shows: the name's (padded to
// it, a longer name cut with "…") and the size's (right-aligned).
struct TColumnWidths {
  int Name = 4;
  int Size = 5;
};

// The widths for `entries` (the lines on show): the longest name, at most
// `nameCap` cells, and the widest size ("<DIR>" for a directory), each at
// least as wide as its heading.
TColumnWidths ColumnWidthsFor(const std::vector<const TFileEntry*>& entries, int nameCap);

// A line in columns: the name, the size in bytes or "<DIR>", the date
// and time, the whole directory, two blanks apart.
std::string ColumnLineText(const TFileEntry& entry, const TColumnWidths& widths);
// The headings over those columns.
std::string ColumnHeaderText(const TColumnWidths& widths);
