#pragma once

// The entries of a list as lines of text, one per entry in the list's
// order, so that a test compares whole lists and a failure shows the lines
// that differ.
#include <string>
#include <vector>

#include "search/order/date_text.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"

enum class EntryForm {
  Path,   // "C:\DIR\NAME": where each entry was found
  Shown,  // "NAME 03/15/2021 14:05 C:\DIR\": what the list shows of it
  Exact,  // "NAME packed-time size C:\DIR\": all an entry holds, to the second
};

// No list (no search yet) gives no lines.
inline std::vector<std::string> EntryLines(const TFileCollection* list,
                                           EntryForm form = EntryForm::Path) {
  std::vector<std::string> lines;
  for (int i = 0; list != nullptr && i < list->Count(); ++i) {
    const auto* e = static_cast<const TFileEntry*>(list->At(i));
    std::string name(e->Name()), dir(e->Dir());
    switch (form) {
      case EntryForm::Path:
        lines.push_back(dir + name);
        break;
      case EntryForm::Shown:
        lines.push_back(name + " " + DateTimeText(e->Time()) + " " + dir);
        break;
      case EntryForm::Exact:
        lines.push_back(name + " " + std::to_string(e->PackedTime()) + " " +
                        std::to_string(e->Size) + " " + dir);
        break;
    }
  }
  return lines;
}

inline std::vector<std::string> EntryLines(const TFileCollection& list,
                                           EntryForm form = EntryForm::Path) {
  return EntryLines(&list, form);
}

// The same entries inserted one by one into a list of their own, as the
// plain walk inserts its matches: the order the list's comparison gives,
// ties included, which a search's list must have.
inline std::vector<std::string> InsertedOneByOne(const TFileCollection& list,
                                                 EntryForm form = EntryForm::Exact) {
  TFileCollection inserted(500, 100);
  for (int i = 0; i < list.Count(); ++i) {
    const auto* e = static_cast<const TFileEntry*>(list.At(i));
    inserted.Insert(new TFileEntry(e->Name(), e->PackedTime(), e->Size, e->Dir()));
  }
  return EntryLines(inserted, form);
}
