#pragma once

#include <vector>

#include "search/walk/entry_arena.h"
#include "tv/core/sorted_collection.h"

class TFileEntry;

// The entries of one search, in order as they are inserted: by name in
// plain string order, then newest first (to the minute), then by directory.
// It owns its entries: those inserted one by one, and those a search
// appends in their final order together with the arenas that hold them.
class TFileCollection : public tv::TSortedCollection {
 public:
  // The search makes it with room for 500 entries and a step of 100.
  TFileCollection(int aLimit, int aDelta) : TSortedCollection(aLimit, aDelta) {}
  ~TFileCollection() override;

  // -1 when key1 sorts before key2, else 1; never 0, so no entry is ever
  // refused as a duplicate and among entries equal in name, minute and
  // directory the one inserted later stands first.
  int Compare(tv::TObject* key1, tv::TObject* key2) override;
  void FreeItem(tv::TObject* item) override;
  void Insert(tv::TObject* item) override;

  // Puts `entry` last; the caller appends in the list's order.
  void Append(TFileEntry* entry);
  // Puts a block of entries that live in the list's arenas last, in order.
  void AppendBlock(std::vector<tv::TObject*>&& entries);
  // Makes room to adopt `count` arenas more, so that adopting them cannot
  // fail; throws std::bad_alloc.
  void ReserveArenas(size_t count);
  // Takes the arena that holds appended entries; it goes with the list.
  // Should the heap be full (and no room was made), it throws and the
  // caller keeps the arena.
  void AdoptArena(TEntryArena&& arena);

 private:
  void NoteEntry(const TFileEntry* entry);

  std::vector<TEntryArena> arenas_;
  // Entries that live in an arena need nothing of their own when the list
  // goes: while every entry is one, they are not visited one by one (a
  // list of millions would keep the screen waiting), the arenas go whole.
  size_t inArenas_ = 0;
  bool ownEntries_ = false;
};
