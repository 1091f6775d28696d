#pragma once

#include <string>
#include <vector>

class TFileCollection;
class TFileEntry;

// A printout of a list of found files as the bytes the printer gets, one
// piece at a time, so that no more than one line is ever held: for each
// entry, in the list's order, its EntryLineText and a carriage return and
// line feed; at the end one form feed. No list (Print before any search)
// prints as an empty one, the form feed alone.
//
// A name or a directory may hold any byte but the slash: a control byte
// (below 32, or 127) prints as "?", so that each entry stays one line and
// no name sends the printer a command.
class TPrintout {
 public:
  explicit TPrintout(const TFileCollection* list);
  // The lines of a list as it stood when the printout was asked for (a
  // search that still runs); the entries stay while it prints.
  explicit TPrintout(std::vector<const TFileEntry*> lines);

  // Puts the next piece into `piece`: a line with its line end, or the
  // form feed. False, and `piece` empty, once the form feed has been given.
  bool Next(std::string& piece);

 private:
  const TFileCollection* list_ = nullptr;
  std::vector<const TFileEntry*> lines_;
  int next_ = 0;
  bool done_ = false;
};

// `text` with each control byte (below 32, or 127) turned into "?"; every
// other byte, UTF-8 included, stays as it is.
std::string PrintableText(std::string text);
