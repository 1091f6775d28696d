/*
 * Hands out the lines one call at a time from whichever source the constructor set, the collection
 * or the vector, with one cursor serving both. The form feed is a piece of its own, so Next
 * returns true for it and false only on the call after.
 */
#include "search/printout.h"

#include <utility>

#include "search/entry_line.h"
#include "search/file_collection.h"
#include "search/file_entry.h"

TPrintout::TPrintout(const TFileCollection* list) : list_(list) {}

TPrintout::TPrintout(std::vector<const TFileEntry*> lines) : lines_(std::move(lines)) {}

bool TPrintout::Next(std::string& piece) {
  piece.clear();
  if (done_)
    return false;
  const TFileEntry* entry = nullptr;
  if (list_ != nullptr && next_ < list_->Count())
    entry = static_cast<const TFileEntry*>(list_->At(next_++));
  else if (list_ == nullptr && next_ < static_cast<int>(lines_.size()))
    entry = lines_[static_cast<size_t>(next_++)];
  // A null entry ends the printout just as running out does.
  if (entry != nullptr) {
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
