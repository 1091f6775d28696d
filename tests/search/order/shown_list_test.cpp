// The shown list: a base list in the order chosen and narrowed by the
// filter, the same whether it is made at once or beside the screen's
// thread; newer asks replace older ones, a growing base is followed, and
// nothing shows (or runs on the entries) after Drop.
#include "search/order/shown_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "dos/heap.h"
#include "search/order/entry_order.h"
#include "search/order/file_entry.h"
#include "search/order/list_order.h"
#include "search/query/name_filter.h"
#include "support/file_entries.h"
#include "support/order_words.h"

namespace {

// The threads the work beside runs on, kept for every test as a program
// keeps its pool.
TThreadPool& Pool() {
  static TThreadPool pool;
  return pool;
}

using Lines = std::vector<const TFileEntry*>;

// Random entries in the list's own order: names that share parts, a few
// directories, sizes and minutes with many equal.
class Entries {
 public:
  Entries(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    const std::vector<std::string> parts = {"rep", "Ort", "data", "été", "ÉTÉ", "x", "_", "2"};
    const std::vector<std::string> dirs = {"C:\\", "C:\\WORK\\", "C:\\WORK\\SUB\\", "C:\\A\\",
                                           "C:\\WORK\\Été\\"};
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    for (size_t i = 0; i < count; ++i) {
      std::string name;
      for (size_t k = pick(3) + 1; k > 0; --k)
        name += parts[pick(parts.size())];
      name += "." + std::to_string(i);
      dos::DateTime time = kMarch15;
      time.Day = static_cast<std::uint8_t>(1 + pick(28));
      time.Min = static_cast<std::uint8_t>(pick(3));
      own_.push_back(
          MakeEntry(name, dirs[pick(dirs.size())], static_cast<std::int64_t>(pick(5)) * 100, time));
    }
    for (size_t i = 0; i < own_.size(); ++i) {
      all_.push_back(own_[i].get());
      made_[own_[i].get()] = i;
    }
    std::sort(all_.begin(), all_.end(),
              [](const TFileEntry* a, const TFileEntry* b) { return EntryBefore(*a, *b); });
  }
  // The base of a search that has made its first `made` entries: in the
  // list's order, new lines falling anywhere among the earlier ones.
  Lines Grown(size_t made) const {
    Lines lines;
    for (const TFileEntry* e : all_)
      if (made_.at(e) < made)
        lines.push_back(e);
    return lines;
  }
  const Lines& All() const { return all_; }
  void Free() {
    made_.clear();
    own_.clear();
    all_.clear();
  }

 private:
  std::vector<std::unique_ptr<TFileEntry>> own_;
  Lines all_;
  std::unordered_map<const TFileEntry*, size_t> made_;
};

TShownList::TBase BaseOf(std::shared_ptr<const Lines> lines) {
  size_t count = lines->size();
  return {count, [lines](size_t begin, size_t end, const TFileEntry** out) {
            std::copy(lines->begin() + static_cast<std::ptrdiff_t>(begin),
                      lines->begin() + static_cast<std::ptrdiff_t>(end), out);
          }};
}

// What the lines should be: the base's lines that pass, sorted by the
// order's key alone, equal keys in the base's order.
Lines Expected(const Lines& base, TListOrder order, const std::string& typed) {
  TNameFilter filter(typed);
  Lines lines;
  for (const TFileEntry* e : base)
    if (filter.Matches(e->Name()))
      lines.push_back(e);
  auto key = [order](const TFileEntry* e) -> std::string {
    char text[32];
    switch (order) {
      case TListOrder::Name:
        return "";
      case TListOrder::Newest:
        std::snprintf(text, sizeof text, "%010u", 0xFFFFFFFFu - e->PackedTime());
        return text;
      case TListOrder::Largest:
        std::snprintf(text, sizeof text, "%020lld",
                      static_cast<long long>(INT64_MAX - std::max<std::int64_t>(e->Size, 0)));
        return text;
      case TListOrder::Directory:
        return e->Dir();
    }
    return "";
  };
  std::stable_sort(lines.begin(), lines.end(),
                   [&](const TFileEntry* a, const TFileEntry* b) { return key(a) < key(b); });
  return lines;
}

Lines Shown(const TShownList& shown, const Lines& base) {
  if (shown.AsBase())
    return base;
  Lines lines;
  for (int i = 0; i < shown.Count(); ++i)
    lines.push_back(&shown.At(i));
  return lines;
}

const TListOrder kOrders[] = {TListOrder::Name, TListOrder::Newest, TListOrder::Largest,
                              TListOrder::Directory};
// Typed further, then anew: "rep 2" and "repo" narrow what came before.
const char* const kFilters[] = {"",        "rep",   "rep 2", "repo",
                                "été ort", "r?p*2", "*",     "nothing-has-this"};

// At once, beside the screen on the pool, and where the pool has no
// thread to give (then at once as well, on the screen's thread).
TEST(ShownList, EveryOrderAndFilterAtOnceAndBesideTheScreen) {
  Entries entries(3000, 1);
  auto base = std::make_shared<const Lines>(entries.All());
  TThreadPool noThreads(0);
  struct Way {
    size_t atOnceMost;
    TThreadPool* pool;
  };
  for (Way way : {Way{100000, &Pool()}, Way{0, &Pool()}, Way{0, &noThreads}}) {
    TShownList shown(way.pool, way.atOnceMost);
    shown.Rebase(BaseOf(base));
    for (TListOrder order : kOrders) {
      for (const char* filter : kFilters) {
        shown.SetOrder(order);
        shown.SetFilter(filter);
        if (way.pool == &noThreads) {
          ASSERT_FALSE(shown.Pending());
        }
        shown.Wait();
        SCOPED_TRACE(std::string("order ") + OrderWord(order) + ", filter '" + filter +
                     "', at once up to " + std::to_string(way.atOnceMost) +
                     (way.pool == &noThreads ? ", no thread" : ""));
        ASSERT_EQ(shown.Order(), order);
        ASSERT_EQ(shown.Filter(), filter);
        Lines lines = Shown(shown, *base);
        ASSERT_EQ(lines, Expected(*base, order, filter));
        if (shown.AsBase())
          continue;
        // Each line is found where it stands, and a line left out nowhere.
        for (size_t i = 0; i < lines.size(); ++i)
          ASSERT_EQ(shown.IndexOf(*lines[i]), static_cast<int>(i)) << lines[i]->Name();
        for (const TFileEntry* e : *base) {
          if (std::find(lines.begin(), lines.end(), e) == lines.end()) {
            ASSERT_EQ(shown.IndexOf(*e), -1) << e->Name();
          }
        }
      }
    }
  }
}

// A long list's filter in parts on the pool's threads: the lines that
// pass, in their order, as one part finds them.
TEST(ShownList, ALongListsFilterInPartsGivesTheLinesOfOnePart) {
  Entries entries(140000, 3);
  auto base = std::make_shared<const Lines>(entries.All());
  TShownList shown(&Pool(), 0);
  shown.Rebase(BaseOf(base));
  for (const char* filter : {"rep", "r?p*2"}) {
    shown.SetFilter(filter);
    shown.Wait();
    ASSERT_EQ(Shown(shown, *base), Expected(*base, TListOrder::Name, filter)) << filter;
  }
}

// A base whose first copy waits at a gate: work beside the screen is
// surely under way while the test asks for more.
struct TGatedBase {
  std::atomic<bool> entered{false};
  std::atomic<bool> open{false};
  std::atomic<bool> inside{false};

  TShownList::TBase Of(std::shared_ptr<const Lines> lines) {
    size_t count = lines->size();
    return {count, [this, lines](size_t begin, size_t end, const TFileEntry** out) {
              inside = true;
              if (!entered.exchange(true))
                while (!open)
                  std::this_thread::yield();
              std::copy(lines->begin() + static_cast<std::ptrdiff_t>(begin),
                        lines->begin() + static_cast<std::ptrdiff_t>(end), out);
              inside = false;
            }};
  }
  void WaitEntered() const {
    while (!entered)
      std::this_thread::yield();
  }
};

TEST(ShownList, ANewerFilterReplacesOneStillBeingApplied) {
  Entries entries(60000, 2);
  auto base = std::make_shared<const Lines>(entries.All());
  TShownList shown(&Pool(), 0);
  std::vector<std::string> told;
  shown.OnShown = [&](bool noRoom) {
    EXPECT_FALSE(noRoom);
    told.push_back(shown.Filter());
    EXPECT_EQ(Shown(shown, *base), Expected(*base, shown.Order(), shown.Filter()));
  };
  TGatedBase gate;
  shown.Rebase(gate.Of(base));
  shown.SetFilter("r");
  gate.WaitEntered();
  // Typed one key after another while "r" is being applied, none waited
  // for: only the last shows, however the loop serves them.
  for (const char* typed : {"re", "rep", "rep 2"}) {
    shown.SetFilter(typed);
    shown.Serve();
  }
  gate.open = true;
  while (shown.Pending())
    shown.Serve();
  EXPECT_EQ(told, std::vector<std::string>{"rep 2"});
}

TEST(ShownList, FollowsABaseThatGrowsAsASearchsDoes) {
  Entries entries(40000, 3);
  for (size_t atOnceMost : {size_t{1000000}, size_t{0}}) {
    TShownList shown(&Pool(), atOnceMost);
    shown.SetOrder(TListOrder::Newest);
    shown.SetFilter("rep");
    std::shared_ptr<const Lines> base;
    int told = 0;
    shown.OnShown = [&](bool) {
      ++told;
      // Whatever base it was made of, the lines shown are in order and all
      // pass.
      Lines lines = Shown(shown, entries.All());
      TNameFilter filter("rep");
      for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(filter.Matches(lines[i]->Name()));
        if (i > 0) {
          ASSERT_TRUE(ShownBefore(TListOrder::Newest, *lines[i - 1], *lines[i]));
        }
      }
    };
    for (size_t made = 0; made <= 40000; made += 5000) {
      base = std::make_shared<const Lines>(entries.Grown(made));
      shown.Rebase(BaseOf(base));
      shown.Serve();
    }
    shown.Wait();
    EXPECT_EQ(Shown(shown, *base), Expected(*base, TListOrder::Newest, "rep"));
    EXPECT_GE(told, 1);
  }
}

TEST(ShownList, AfterDropNothingShowsAndNothingReadsTheEntries) {
  for (TListOrder order : kOrders) {
    Entries entries(100000, 4);
    auto base = std::make_shared<const Lines>(entries.All());
    TShownList shown(&Pool(), 0);
    int told = 0;
    shown.OnShown = [&](bool) { ++told; };
    TGatedBase gate;
    shown.Rebase(gate.Of(base));
    shown.SetOrder(order);
    shown.SetFilter("ort");
    gate.WaitEntered();
    // The work is reading the base when the entries are to go: Drop
    // returns once it has left them.
    std::thread opener([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      gate.open = true;
    });
    shown.Drop();
    EXPECT_FALSE(gate.inside);
    opener.join();
    base.reset();
    // Under AddressSanitizer, work still reading them would be seen here.
    entries.Free();
    shown.Wait();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(shown.Count(), 0);
    EXPECT_FALSE(shown.AsBase());
    EXPECT_EQ(shown.Order(), order);
    EXPECT_EQ(shown.Filter(), "ort");
  }
}

TEST(ShownList, AnOrderWithNoRoomLeavesTheOneShown) {
  Entries entries(50000, 5);
  Lines half(entries.All().begin(), entries.All().begin() + 25000);
  auto base = std::make_shared<const Lines>(half);
  for (size_t atOnceMost : {size_t{1000000}, size_t{0}}) {
    TShownList shown(&Pool(), atOnceMost);
    shown.Rebase(BaseOf(base));
    shown.SetOrder(TListOrder::Largest);
    shown.Wait();
    Lines largest = Shown(shown, *base);
    std::vector<bool> told;
    shown.OnShown = [&](bool noRoom) { told.push_back(noRoom); };
    const std::int64_t limit = dos::HeapLimit();
    // Room for far less than a copy of the list's lines.
    dos::SetHeapLimit(dos::HeapHeld() + 64 * 1024);
    shown.SetOrder(TListOrder::Directory);
    shown.Wait();
    dos::SetHeapLimit(limit);
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_EQ(shown.Order(), TListOrder::Largest);
    EXPECT_EQ(Shown(shown, *base), largest);
    // The base grows and the order shown finds no room for it: the base's
    // own lines show, every one of them.
    auto grown = std::make_shared<const Lines>(entries.All());
    dos::SetHeapLimit(dos::HeapHeld() + 64 * 1024);
    shown.Rebase(BaseOf(grown));
    shown.Wait();
    dos::SetHeapLimit(limit);
    EXPECT_EQ(told, (std::vector<bool>{true, true}));
    EXPECT_TRUE(shown.AsBase());
    EXPECT_EQ(shown.Order(), TListOrder::Name);
  }
}

}  // namespace
