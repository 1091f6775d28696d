#include "search/output/entry_line.h"

#include <algorithm>

#include "search/order/date_text.h"
#include "search/order/file_entry.h"
#include "tv/core/text.h"

namespace {

constexpr int kNameColumns = 13;

}  // namespace

std::string EntryLineText(const TFileEntry& entry) {
  // Long names are the host's; nothing is cut, so the printout and the
  // Information window never lose a character.
  std::string line(entry.Name());
  int width = tv::TextWidth(line);
  for (int w = width; w < kNameColumns; ++w)
    line += ' ';
  // A long name still keeps one blank before the date, as a 12-character
  // name does.
  if (width >= kNameColumns)
    line += ' ';
  line += DateTimeText(entry.Time());
  line += ' ';
  line += entry.Dir();
  return line;
}

namespace {

// `text` in `cells` cells: padded with blanks, or cut with "…" at its end.
std::string PadOrCut(std::string_view text, int cells) {
  int width = tv::TextWidth(text);
  if (width > cells) {
    std::string cut = tv::CutToWidth(text, cells - 1);
    width = tv::TextWidth(cut) + 1;
    return cut + "\u2026" + std::string(static_cast<size_t>(cells - width), ' ');
  }
  return std::string(text) + std::string(static_cast<size_t>(cells - width), ' ');
}

std::string SizeText(const TFileEntry& entry) {
  return entry.IsDir() ? std::string("<DIR>") : std::to_string(entry.Size);
}

std::string RightAligned(const std::string& text, int cells) {
  int width = tv::TextWidth(text);
  return width >= cells ? text : std::string(static_cast<size_t>(cells - width), ' ') + text;
}

}  // namespace

TColumnWidths ColumnWidthsFor(const std::vector<const TFileEntry*>& entries, int nameCap) {
  TColumnWidths widths;
  for (const TFileEntry* entry : entries) {
    widths.Name = std::max(widths.Name, tv::TextWidth(entry->Name()));
    widths.Size = std::max(widths.Size, static_cast<int>(SizeText(*entry).size()));
  }
  widths.Name = std::min(widths.Name, std::max(nameCap, 4));
  return widths;
}

std::string ColumnLineText(const TFileEntry& entry, const TColumnWidths& widths) {
  return PadOrCut(entry.Name(), widths.Name) + "  " + RightAligned(SizeText(entry), widths.Size) +
         "  " + DateTimeText(entry.Time()) + "  " + entry.Dir();
}

std::string ColumnHeaderText(const TColumnWidths& widths) {
  return PadOrCut("Name", widths.Name) + "  " + RightAligned("Size", widths.Size) + "  " +
         PadOrCut("Date", 10) + " " + PadOrCut("Time", 5) + "  Directory";
}
