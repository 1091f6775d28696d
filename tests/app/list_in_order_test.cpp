// `--list --order`: the list in the order asked, or, when that order finds
// no room in the heap, nothing at all and the reason (the program then
// exits 2); never a list in another order, never an abort.
#include "app/list_command.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "search/order/file_collection.h"
#include "support/file_entries.h"
#include "support/order_words.h"

namespace {

// What `write` puts on a descriptor, read back.
template <typename Write>
std::string Written(Write&& write) {
  FILE* file = std::tmpfile();
  write(fileno(file));
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;)
    text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

TEST(ListInOrder, EachOrderWrittenWholeOrNotAtAllWhenItHasNoRoom) {
  // Names the reverse of their sizes and times, in two directories.
  TFileCollection files(10, 10);
  constexpr int kCount = 20000;
  for (int i = 0; i < kCount; ++i) {
    dos::DateTime time = kMarch15;
    time.Day = static_cast<std::uint8_t>(1 + i % 28);
    char name[16];
    std::snprintf(name, sizeof name, "f%05d.txt", i);
    files.Insert(MakeEntry(name, i % 2 ? "C:\\B\\" : "C:\\A\\", kCount - i, time).release());
  }
  const struct {
    TListOrder order;
    const char* first;
    const char* last;
  } cases[] = {
      {TListOrder::Name, "/A/f00000.txt", "/B/f19999.txt"},
      {TListOrder::Newest, "/B/f00027.txt", "/A/f19992.txt"},
      {TListOrder::Largest, "/A/f00000.txt", "/B/f19999.txt"},
      {TListOrder::Directory, "/A/f00000.txt", "/B/f19999.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(OrderWord(c.order));
    bool noRoom = true;
    std::string error;
    std::string text = Written([&](int fd) {
      EXPECT_TRUE(WriteListInOrder(files, c.order, TListFormat::kLines, fd, noRoom, error));
    });
    EXPECT_FALSE(noRoom);
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), kCount);
    std::string first = text.substr(0, text.find('\n'));
    std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_TRUE(first.ends_with(c.first)) << first;
    EXPECT_TRUE(last.ends_with(std::string(c.last) + "\n")) << last;
    if (c.order == TListOrder::Name)
      continue;
    // With room for far less than the order needs: nothing, and why.
    const std::int64_t limit = dos::HeapLimit();
    dos::SetHeapLimit(dos::HeapHeld() + 16 * 1024);
    text = Written([&](int fd) {
      EXPECT_TRUE(WriteListInOrder(files, c.order, TListFormat::kLines, fd, noRoom, error));
    });
    dos::SetHeapLimit(limit);
    EXPECT_TRUE(noRoom);
    EXPECT_EQ(text, "");
  }
}

}  // namespace
