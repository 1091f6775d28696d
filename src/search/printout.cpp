#include "search/printout.h"

#include "search/entry_line.h"
#include "search/file_collection.h"
#include "search/file_entry.h"

TPrintout::TPrintout(const TFileCollection* list) : list_(list) {}

bool TPrintout::Next(std::string& piece) {
  piece.clear();
  if (done_)
    return false;
  if (list_ != nullptr && next_ < list_->Count()) {
    const auto* entry = static_cast<const TFileEntry*>(list_->At(next_++));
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
