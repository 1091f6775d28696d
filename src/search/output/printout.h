#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TFileCollection;
class TFileEntry;

// A printout of a list of found files as the bytes the printer gets, in
// blocks of whole lines, so that a long list takes few writes and no more
// than a block is ever held: for each entry, in the list's order, its
// EntryLineText and a carriage return and line feed; at the end one form
// feed, in the last block. No list (Print before any search) prints as an
// empty one, the form feed alone.
//
// A name or a directory may hold any byte but the slash: a control byte
// (below 32, or 127) prints as "?", so that each entry stays one line and
// no name sends the printer a command.
class TPrintout {
 public:
  // A block ends with the first line that brings it to this size.
  static constexpr std::size_t kBlockBytes = 64 << 10;

  explicit TPrintout(const TFileCollection* list, std::size_t blockBytes = kBlockBytes);
  // The lines of a list as it stood when the printout was asked for (a
  // search that still runs); the entries stay while it prints.
  explicit TPrintout(std::vector<const TFileEntry*> lines, std::size_t blockBytes = kBlockBytes);

  // Puts the next block into `block`: whole lines, at least one, the last
  // block ending with the form feed. False, and `block` empty, once the
  // form feed has been given.
  bool Next(std::string& block);

 private:
  int Count() const;

  const TFileCollection* list_ = nullptr;
  std::vector<const TFileEntry*> lines_;
  std::size_t blockBytes_;
  int next_ = 0;
  bool done_ = false;
};

// `text` with each control byte (below 32, or 127) turned into "?"; every
// other byte, UTF-8 included, stays as it is.
std::string PrintableText(std::string text);
