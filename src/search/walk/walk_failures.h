#pragma once

// What a walk could not do, as its visitor's Failed hears it: how many
// directories could not be read and how many entries could not be looked
// at, and the first of each in walk order, whichever thread met it. Texts
// for the user are made from it above the walk.

#include <mutex>
#include <string>
#include <string_view>

#include "search/walk/walk_visitor.h"

// Whether a pre-order walk meets `first` before `second`: an ancestor
// before what lies below it, siblings by their rank.
bool WalkedBefore(const TWalkDir& first, const TWalkDir& second);

class TWalkFailures {
 public:
  // One failure: the directory, and the entry's name in it ("" when the
  // directory itself could not be read); its errno.
  struct TFailure {
    const TWalkDir* Dir = nullptr;
    std::string Name;
    int Error = 0;
  };

  // From any thread, as Failed gives it.
  void Note(const TWalkDir& dir, std::string_view name, int error);

  // Once the walk's threads are done; the directories named stay valid as
  // long as the walk.
  int Dirs() const { return dirs_; }
  int Files() const { return files_; }
  const TFailure& FirstDir() const { return firstDir_; }
  const TFailure& FirstFile() const { return firstFile_; }
  // The heap had no room to name a failure.
  bool OutOfMemory() const { return outOfMemory_; }

 private:
  std::mutex mutex_;
  int dirs_ = 0;
  int files_ = 0;
  TFailure firstDir_;
  TFailure firstFile_;
  bool outOfMemory_ = false;
};
