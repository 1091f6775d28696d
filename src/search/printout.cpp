#include "search/printout.h"

#include "search/entry_line.h"
#include "search/file_collection.h"
#include "search/file_entry.h"
#include "search/list_order.h"

TPrintout::TPrintout(const TFileCollection* list) : list_(list) {}
TPrintout::TPrintout(const TOrderedList& view) : list_(nullptr), view_(&view) {}

bool TPrintout::Next(std::string& piece) {
  piece.clear();
  if (done_)
    return false;
  int count = view_ != nullptr ? view_->Count() : list_ != nullptr ? list_->Count() : 0;
  if (next_ < count) {
    int at = next_++;
    const auto* entry =
        view_ != nullptr ? view_->At(at) : static_cast<const TFileEntry*>(list_->At(at));
    piece = PrintableText(EntryLineText(*entry));
    piece += "\r\n";
    return true;
  }
  done_ = true;
  piece.assign(1, '\f');
  return true;
}

std::string PrintableText(std::string text) {
  for (char& c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127)
      c = '?';
  }
  return text;
}
