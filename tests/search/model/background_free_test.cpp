// Lists given back beside the screen: a large one on the freeing thread,
// a small one at once, every byte of both given back.
#include "search/model/background_free.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dos/heap.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "search/order/live_list.h"
#include "search/walk/entry_arena.h"

namespace {

// Notes the thread it goes on.
class TWatchedList : public TFileCollection {
 public:
  explicit TWatchedList(std::atomic<std::thread::id>& freedOn)
      : TFileCollection(500, 100), freedOn_(freedOn) {}
  ~TWatchedList() override { freedOn_ = std::this_thread::get_id(); }

 private:
  std::atomic<std::thread::id>& freedOn_;
};

// A list of `count` entries that live in an arena it holds.
std::unique_ptr<TFileCollection> MakeList(int count, std::atomic<std::thread::id>& freedOn) {
  auto list = std::make_unique<TWatchedList>(freedOn);
  TEntryArena arena;
  auto* dir = new (arena.Allocate(sizeof(TEntryDir), alignof(TEntryDir))) TEntryDir;
  dir->Name = arena.Copy("C:\\WORK\\");
  dir->NameSize = 8;
  for (int i = 0; i < count; ++i)
    list->Append(TFileEntry::Make(arena, "F" + std::to_string(i) + ".TXT", 0, i, dir));
  list->AdoptArena(std::move(arena));
  return list;
}

TEST(BackgroundFree, ALargeListGoesOnItsOwnThreadASmallOneAtOnceAndTheHeapComesBack) {
  const std::thread::id here = std::this_thread::get_id();
  for (int round = 0; round < 2; ++round) {
    // The first round also starts the thread, which keeps what it holds.
    WaitForBackgroundFree();
    std::int64_t before = dos::HeapHeld();
    std::atomic<std::thread::id> freedOn{};
    FreeInBackground(MakeList(100000, freedOn));
    WaitForBackgroundFree();
    EXPECT_NE(freedOn.load(), std::thread::id{}) << round;
    EXPECT_NE(freedOn.load(), here) << round;
    if (round > 0) {
      EXPECT_EQ(dos::HeapHeld(), before);
    }

    before = dos::HeapHeld();
    freedOn = std::thread::id{};
    FreeInBackground(MakeList(100, freedOn));
    EXPECT_EQ(freedOn.load(), here) << round;
    EXPECT_EQ(dos::HeapHeld(), before) << round;
  }
  FreeInBackground(nullptr);  // nothing to free
}

// A live list goes before the list whose entries it points at: with a
// large live list, a small list goes beside the screen's thread too, after
// it.
TEST(BackgroundFree, ALargeLiveListTakesItsListAlong) {
  std::atomic<std::thread::id> shownFreedOn{}, freedOn{};
  std::unique_ptr<TFileCollection> shown = MakeList(70000, shownFreedOn);
  auto live = std::make_unique<TLiveList>();
  live->Start();
  std::vector<TFileEntry*> entries;
  for (int i = 0; i < shown->Count(); ++i)
    entries.push_back(static_cast<TFileEntry*>(shown->At(i)));
  live->Add(entries);
  while (live->Take(), live->Count() < shown->Count())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  live->Stop();
  FreeInBackground(std::move(live), MakeList(100, freedOn));
  WaitForBackgroundFree();
  EXPECT_NE(freedOn.load(), std::thread::id{});
  EXPECT_NE(freedOn.load(), std::this_thread::get_id());
  shown.reset();
}

}  // namespace
