/*
 * Keeps a sorted list of entries and tallies how each is held, so that the destructor can drop
 * arena entries whole or free them one by one.
 */
#include "search/order/file_collection.h"

#include "search/order/entry_order.h"
#include "search/order/file_entry.h"

TFileCollection::~TFileCollection() {
  // Every entry first, then the arenas some of them live in.
  if (!ownEntries_ && inArenas_ == static_cast<size_t>(Count()))
    RemoveAll();
  else
    FreeAll();
}

void TFileCollection::NoteEntry(const TFileEntry* entry) {
  if (entry != nullptr && !entry->InArena())
    ownEntries_ = true;
  else
    ++inArenas_;
}

void TFileCollection::Insert(tv::TObject* item) {
  TSortedCollection::Insert(item);
  NoteEntry(static_cast<TFileEntry*>(item));
}

// The entries are not checked here: each must live in an arena, or the tally goes wrong. The size
// is read before the move, which may empty the vector.
void TFileCollection::AppendBlock(std::vector<tv::TObject*>&& entries) {
  size_t count = entries.size();
  TSortedCollection::AppendBlock(std::move(entries));
  inArenas_ += count;
}

int TFileCollection::Compare(tv::TObject* key1, tv::TObject* key2) {
  auto* a = static_cast<TFileEntry*>(key1);
  auto* b = static_cast<TFileEntry*>(key2);
  return CompareShown(*a, *b) < 0 ? -1 : 1;
}

void TFileCollection::FreeItem(tv::TObject* item) {
  auto* entry = static_cast<TFileEntry*>(item);
  // Arena memory is not the entry's own, so only its destructor runs.
  if (entry != nullptr && entry->InArena())
    entry->~TFileEntry();
  else
    delete entry;
}

void TFileCollection::Append(TFileEntry* entry) {
  AtInsert(Count(), entry);
  NoteEntry(entry);
}

void TFileCollection::ReserveArenas(size_t count) {
  arenas_.reserve(arenas_.size() + count);
}

void TFileCollection::AdoptArena(TEntryArena&& arena) {
  // Growing first means a throw comes before the arena is moved from.
  arenas_.reserve(arenas_.size() + 1);
  arenas_.push_back(std::move(arena));
}
