/*
 * Turns entries into printer bytes block by block: the caller repeats Next, which keeps its place
 * between calls, until it returns false.
 */
#include "search/output/printout.h"

#include <utility>

#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "search/output/entry_line.h"

TPrintout::TPrintout(const TFileCollection* list, std::size_t blockBytes)
    : list_(list), blockBytes_(blockBytes) {}

TPrintout::TPrintout(std::vector<const TFileEntry*> lines, std::size_t blockBytes)
    : lines_(std::move(lines)), blockBytes_(blockBytes) {}

int TPrintout::Count() const {
  return list_ != nullptr ? list_->Count() : static_cast<int>(lines_.size());
}

bool TPrintout::Next(std::string& block) {
  block.clear();
  if (done_)
    return false;
  const int count = Count();
  while (next_ < count && block.size() < blockBytes_) {
    const TFileEntry* entry = list_ != nullptr ? static_cast<const TFileEntry*>(list_->At(next_))
                                               : lines_[static_cast<size_t>(next_)];
    ++next_;
    // Filtered before the line end is added, or its two bytes would become "?" too.
    block += PrintableText(EntryLineText(*entry));
    block += "\r\n";
  }
  // Holds at once for an empty list; done_ stops a second form feed.
  if (next_ == count) {
    done_ = true;
    block += '\f';
  }
  return true;
}

std::string PrintableText(std::string text) {
  for (char& c : text) {
    // Where char is signed, UTF-8 bytes from 128 up are negative and would count as below 32.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127)
      c = '?';
  }
  return text;
}
