#include "dos/heap.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <atomic>
#include <cstdlib>
#include <thread>

#include <memory>
#include <new>
#include <vector>

namespace {

TEST(ParseHeapSize, ReadsBytesAndSuffixes) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> bytes;
  };
  const Case cases[] = {
      {"1048576", 1048576},   {"64K", 64 << 10},
      {"64k", 64 << 10},      {"512M", 512ll << 20},
      {"2G", 2ll << 30},      {"2g", 2ll << 30},
      {"", std::nullopt},     {"M", std::nullopt},
      {"0", std::nullopt},    {"-5", std::nullopt},
      {"12MB", std::nullopt}, {"1.5G", std::nullopt},
      {" 5", std::nullopt},   {"99999999999999999G", std::nullopt},
  };
  // A missing value covers malformed text, zero and overflow alike, so the parser alone does not
  // tell which it was.
  for (const Case& c : cases)
    EXPECT_EQ(dos::ParseHeapSize(c.text), c.bytes) << c.text;
}

TEST(DefaultHeapLimit, AQuarterOfTheMachineNeverBelow512M) {
  constexpr std::int64_t M = 1ll << 20, G = 1ll << 30;
  const struct {
    std::int64_t physical, limit;
  } cases[] = {
      {0, 512 * M},      // not known
      {1 * G, 512 * M},  // a small machine keeps the least
      {2 * G, 512 * M},  // a quarter is just the least
      {2 * G + 4, 512 * M + 1},
      {24 * G, 6 * G},
      {1024 * G, 256 * G},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dos::DefaultHeapLimit(c.physical), c.limit) << c.physical;
}

// Puts the limit back after each case.
class HeapTest : public testing::Test {
 protected:
  void TearDown() override { dos::SetHeapLimit(saved_); }

 private:
  // Read when the fixture is constructed, before the test body can change the limit.
  std::int64_t saved_ = dos::HeapLimit();
};

TEST_F(HeapTest, CountsEveryByteHeldUntilReleased) {
  std::int64_t before = dos::HeapHeld();
  char* block = new char[1000];
  // The allocator may round 1000 up, so the count is compared with the block's usable size, not
  // the requested one.
  std::int64_t usable = static_cast<std::int64_t>(malloc_usable_size(block));
  EXPECT_GE(usable, 1000);
  EXPECT_EQ(dos::HeapHeld() - before, usable);
  EXPECT_EQ(dos::MemAvail(), dos::HeapLimit() - dos::HeapHeld());
  delete[] block;
  EXPECT_EQ(dos::HeapHeld(), before);
}

TEST_F(HeapTest, AlignedBlocksAreCountedToo) {
  // An alignment above the default sends new and delete through their aligned overloads, which
  // must keep the same count.
  struct alignas(256) Wide {
    char bytes[256];
  };
  std::int64_t before = dos::HeapHeld();
  auto* wide = new Wide;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 256, 0u);
  EXPECT_GE(dos::HeapHeld() - before, 256);
  delete wide;
  EXPECT_EQ(dos::HeapHeld(), before);
}

TEST_F(HeapTest, AllocationPastTheLimitIsHeapExhaustion) {
  // Leaves 1 MiB of room, half of what each of the next two requests needs.
  dos::SetHeapLimit(dos::HeapHeld() + (1 << 20));
  EXPECT_THROW({ std::vector<char> big(2 << 20); }, std::bad_alloc);
  EXPECT_EQ(new (std::nothrow) char[2 << 20], nullptr);

  // Up to the limit, blocks are given; the one that would pass it is not.
  std::vector<std::unique_ptr<char[]>> held;
  EXPECT_THROW(
      {
        for (;;)
          held.emplace_back(new char[64 << 10]);
      },
      std::bad_alloc);
  // At most 16 blocks of 64K fit in 1 MiB; the vector's own growth takes some of that room.
  EXPECT_GE(held.size(), 10u);
  EXPECT_LT(dos::MemAvail(), 64 << 10);
  held.clear();
  EXPECT_GT(dos::MemAvail(), 900 << 10);
}

TEST_F(HeapTest, ThreadsAllocatingAtOnceDoNotPassTheLimitTogether) {
  constexpr std::int64_t kRoom = 1 << 20;
  constexpr size_t kBlock = 1000;
  // Room for the threads' own bookkeeping before the limit is set.
  std::vector<std::vector<char*>> blocks(8);
  // At most 1048 blocks of 1000 bytes fit in kRoom, so 2000 slots suffice even if one thread takes
  // them all. Otherwise push_back could allocate at the limit and throw inside a thread, ending
  // the program.
  for (auto& mine : blocks)
    mine.reserve(2000);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  threads.reserve(blocks.size());
  dos::SetHeapLimit(dos::HeapHeld() + kRoom);
  std::int64_t base = dos::HeapHeld();
  for (auto& mine : blocks)
    threads.emplace_back([&go, &mine] {
      // Holds the early threads back, so they cannot use up the room while later ones are still
      // being started.
      while (!go) {
      }
      for (;;) {
        char* block = new (std::nothrow) char[kBlock];
        if (block == nullptr)
          return;
        mine.push_back(block);
      }
    });
  go = true;
  for (std::thread& t : threads)
    t.join();
  size_t given = 0;
  for (auto& mine : blocks)
    given += mine.size();
  // Every block was counted, and together they never passed the limit.
  EXPECT_LE(static_cast<std::int64_t>(given * kBlock), kRoom);
  EXPECT_GE(static_cast<std::int64_t>(given * kBlock),
            kRoom - 64 * static_cast<std::int64_t>(kBlock));
  // Allows up to 32 bytes of rounding for each block given.
  EXPECT_LE(dos::HeapHeld() - base, kRoom + static_cast<std::int64_t>(given) * 32);
  for (auto& mine : blocks)
    for (char* block : mine)
      delete[] block;
  EXPECT_EQ(dos::HeapHeld(), base);
}

TEST_F(HeapTest, SetMemTopIsAccepted) {
  std::int64_t before = dos::MemAvail();
  dos::SetMemTop(nullptr);
  EXPECT_EQ(dos::MemAvail(), before);
}

#if defined(__SANITIZE_ADDRESS__)
// Blocks given back otherwise than they were made: faults that the
// address sanitizer must still catch, though the heap's accounting
// replaces operator new and delete. Apart, so that the compiler does not
// see the fault and refuse it.
[[gnu::noinline]] void DeleteOne(char* block) {
  delete block;
}
[[gnu::noinline]] void DeleteArray(char* block) {
  delete[] block;
}
[[gnu::noinline]] void DeleteSized(void* block, std::size_t size) {
  ::operator delete(block, size);
}

struct Mismatch {
  const char* what;
  void (*fault)();
  const char* report;
};
#endif

TEST(HeapMismatch, TheAddressSanitizerStillCatchesABlockGivenBackOtherwiseThanItWasMade) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "built without the address sanitizer";
#else
  const Mismatch cases[] = {
      {"new[] then delete", [] { DeleteOne(new char[8]); }, "alloc-dealloc-mismatch"},
      {"new then delete[]", [] { DeleteArray(new char); }, "alloc-dealloc-mismatch"},
      {"malloc then delete", [] { DeleteOne(static_cast<char*>(std::malloc(8))); },
       "alloc-dealloc-mismatch"},
      {"32 bytes given back as 16", [] { DeleteSized(::operator new(32), 16); },
       "new-delete-type-mismatch"},
  };
  for (const Mismatch& c : cases)
    EXPECT_DEATH(c.fault(), c.report) << c.what;
  // And a block given back as it was made is no fault.
  DeleteArray(new char[8]);
  DeleteSized(::operator new(32), 32);
#endif
}

}  // namespace
