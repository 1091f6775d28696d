/*
 * Counts failures under a lock and keeps the earliest in pre-order, found by climbing parent
 * links, so the threads' timing does not decide which is kept.
 */
#include "search/walk/walk_failures.h"

#include <new>

bool WalkedBefore(const TWalkDir& first, const TWalkDir& second) {
  const TWalkDir* a = &first;
  const TWalkDir* b = &second;
  if (a == b)
    return false;
  while (a->Depth() > b->Depth()) {
    a = a->Parent();
    if (a == b)
      return false;  // b holds a
  }
  while (b->Depth() > a->Depth()) {
    b = b->Parent();
    if (a == b)
      return true;  // a holds b
  }
  // Depths are equal and neither holds the other, so climbing in step ends at siblings, whose
  // ranks decide.
  while (a->Parent() != b->Parent()) {
    a = a->Parent();
    b = b->Parent();
  }
  return a->Rank() < b->Rank();
}

void TWalkFailures::Note(const TWalkDir& dir, std::string_view name, int error) {
  std::lock_guard<std::mutex> lock(mutex_);
  TFailure& first = name.empty() ? firstDir_ : firstFile_;
  ++(name.empty() ? dirs_ : files_);
  // Entries of one directory by name: the listing's order is the host's.
  bool before = first.Dir == nullptr || WalkedBefore(dir, *first.Dir) ||
                (&dir == first.Dir && name < first.Name);
  if (!before)
    return;
  try {
    // The name goes first as only it can throw; the earlier record then stays whole.
    first.Name = name;
    first.Dir = &dir;
    first.Error = error;
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  }
}
