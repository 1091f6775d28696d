#include "search/output/entry_line.h"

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
