#include "search/entry_order.h"

#include <cstring>

#include "search/file_entry.h"

namespace {

int CompareBytes(std::string_view a, std::string_view b) {
  size_t common = a.size() < b.size() ? a.size() : b.size();
  if (common > 0)
    if (int c = std::memcmp(a.data(), b.data(), common); c != 0)
      return c < 0 ? -1 : 1;
  if (a.size() == b.size())
    return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CompareRest(const TFileEntry& a, const TFileEntry& b, size_t known) {
  std::string_view an = a.Name();
  std::string_view bn = b.Name();
  if (known > 0 && an.size() >= known && bn.size() >= known)
    an.remove_prefix(known), bn.remove_prefix(known);
  if (int names = CompareBytes(an, bn); names != 0)
    return names;
  // The later minute first.
  if (a.MinuteKey() != b.MinuteKey())
    return a.MinuteKey() > b.MinuteKey() ? -1 : 1;
  if (a.Place() == b.Place())
    return 0;
  return CompareBytes(a.Dir(), b.Dir());
}

// The later met first among entries equal in what they show.
bool TieBefore(const TFileEntry& a, const TFileEntry& b) {
  return WalkedBefore(b.Place(), a.Place());
}

}  // namespace

int CompareShown(const TFileEntry& a, const TFileEntry& b) {
  return CompareRest(a, b, 0);
}

bool WalkedBefore(const TEntryDir* a, const TEntryDir* b) {
  if (a == b || b == nullptr)
    return false;
  if (a == nullptr)
    return true;
  // Up to the same depth: an ancestor comes before what lies below it.
  while (b->Depth > a->Depth) {
    b = b->Parent;
    if (b == a)
      return true;
  }
  while (a->Depth > b->Depth) {
    a = a->Parent;
    if (a == b)
      return false;
  }
  // Then up to the children of the common ancestor.
  while (a->Parent != b->Parent && a->Parent != nullptr && b->Parent != nullptr) {
    a = a->Parent;
    b = b->Parent;
  }
  if (a->ChildIndex != b->ChildIndex)
    return a->ChildIndex < b->ChildIndex;
  return a < b;  // not of one walk: any fixed order will do
}

bool EntryBefore(const TFileEntry& a, const TFileEntry& b) {
  int c = CompareRest(a, b, 0);
  return c != 0 ? c < 0 : TieBefore(a, b);
}

bool RecordBefore(const TSortRecord& a, const TSortRecord& b) {
  if (a.Prefix != b.Prefix)
    return a.Prefix < b.Prefix;
  if (a.Prefix2 != b.Prefix2)
    return a.Prefix2 < b.Prefix2;
  int c = CompareRest(*a.Entry, *b.Entry, 16);
  return c != 0 ? c < 0 : TieBefore(*a.Entry, *b.Entry);
}
