// A message box is wanted most when the heap has run out: building it then
// may fail at any allocation, and must give back all it took.
#include "tv/app/message_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "dos/heap.h"

using namespace tv;

namespace {

TEST(MessageBox, ABoxThatCannotBeBuiltGivesBackAllItTook) {
  const std::string message = "Not enough memory for this operation, said at length.";
  const uint16_t options = mfError | mfYesButton | mfNoButton | mfCancelButton;
  // Once with room, so that nothing allocated once and kept counts below.
  MessageBoxRect(TRect(0, 0, 40, 9), message, options);

  const std::int64_t limit = dos::HeapLimit();
  int failures = 0;
  for (std::int64_t room = 0;; room += 16) {
    std::int64_t held = dos::HeapHeld();
    dos::SetHeapLimit(held + room);
    bool failed = false;
    try {
      // No application runs: the box is built and destroyed.
      MessageBoxRect(TRect(0, 0, 40, 9), message, options);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    dos::SetHeapLimit(limit);
    ASSERT_EQ(dos::HeapHeld(), held) << "with room for " << room << " bytes";
    if (!failed)
      break;
    ++failures;
  }
  // The box needs the heap at several steps; each of them was tried.
  EXPECT_GT(failures, 4);
}

}  // namespace
