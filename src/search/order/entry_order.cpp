#include "search/order/entry_order.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "search/order/file_entry.h"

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

// The later met first among entries equal in what they show.
bool TieBefore(const TFileEntry& a, const TFileEntry& b) {
  return WalkedBefore(b.Place(), a.Place());
}

// The ancestor of `d` at `depth` (not below `d`), by its jumps where they
// do not overshoot.
const TEntryDir* AncestorAt(const TEntryDir* d, std::uint32_t depth) {
  while (d->Depth > depth)
    d = d->Jump != nullptr && d->Jump->Depth >= depth ? d->Jump : d->Parent;
  return d;
}

// Two different directories of one depth: their ancestors that are the
// children of the directory they share (or the tops of two walks).
std::pair<const TEntryDir*, const TEntryDir*> BelowShared(const TEntryDir* x, const TEntryDir* y) {
  while (x->Parent != y->Parent && x->Parent != nullptr && y->Parent != nullptr) {
    // Jumps that land on two directories are still below the shared one.
    if (x->Jump != nullptr && y->Jump != nullptr && x->Jump != y->Jump &&
        x->Jump->Depth == y->Jump->Depth && x->Jump != x && y->Jump != y) {
      x = x->Jump;
      y = y->Jump;
    } else {
      x = x->Parent;
      y = y->Parent;
    }
  }
  return {x, y};
}

// The bytes of a directory's text below one of its ancestors (or all of
// them), a directory's name and its backslash at a time. It keeps no copy:
// each directory is found again from the bottom, which costs a climb per
// directory in the rare case that the first one below does not decide.
class TextBelow {
 public:
  TextBelow(const TEntryDir* dir, const TEntryDir* above)
      : dir_(dir), level_(above != nullptr ? above->Depth + 1 : 0) {
    Load();
  }
  bool AtEnd() const { return at_ == nullptr; }
  std::string_view Segment() const { return segment_; }
  void Skip(size_t n) {
    segment_.remove_prefix(n);
    if (segment_.empty())
      Next();
  }

 private:
  void Load() {
    at_ = level_ <= dir_->Depth ? AncestorAt(dir_, level_) : nullptr;
    slash_ = false;
    if (at_ != nullptr) {
      segment_ = at_->OwnName();
      if (segment_.empty())
        Next();
    }
  }
  void Next() {
    // A directory's name, then its backslash (none where the walk began).
    if (!slash_ && at_->Parent != nullptr) {
      slash_ = true;
      segment_ = "\\";
      return;
    }
    ++level_;
    Load();
  }
  const TEntryDir* dir_;
  std::uint32_t level_;
  const TEntryDir* at_ = nullptr;
  std::string_view segment_;
  bool slash_ = false;
};

}  // namespace

int CompareDirTexts(const TEntryDir* a, const TEntryDir* b) {
  if (a == b)
    return 0;
  // Two of one directory, the most common case by far: their texts part
  // at their own names, each followed by a backslash.
  if (a->Parent == b->Parent && a->Parent != nullptr) {
    std::string_view x = a->OwnName(), y = b->OwnName();
    size_t common = std::min(x.size(), y.size());
    if (common > 0)
      if (int c = std::memcmp(x.data(), y.data(), common); c != 0)
        return c < 0 ? -1 : 1;
    if (x.size() == y.size())
      return 0;
    // The shorter name's backslash against the longer's next byte; where
    // they agree the shorter text has ended first.
    std::string_view longer = x.size() > y.size() ? x : y;
    auto next = static_cast<unsigned char>(longer[common]);
    bool shorterFirst = next >= static_cast<unsigned char>('\\');
    return (x.size() < y.size()) == shorterFirst ? -1 : 1;
  }
  // Up to the directory both lie in (none when they are of two walks): the
  // text up to there is theirs alike.
  std::uint32_t depth = std::min(a->Depth, b->Depth);
  const TEntryDir* x = AncestorAt(a, depth);
  const TEntryDir* y = AncestorAt(b, depth);
  const TEntryDir* shared = x;
  if (x != y) {
    auto [cx, cy] = BelowShared(x, y);
    shared = cx->Parent == cy->Parent ? cx->Parent : nullptr;
  }
  TextBelow ta(a, shared), tb(b, shared);
  while (!ta.AtEnd() && !tb.AtEnd()) {
    size_t n = std::min(ta.Segment().size(), tb.Segment().size());
    if (int c = std::memcmp(ta.Segment().data(), tb.Segment().data(), n); c != 0)
      return c < 0 ? -1 : 1;
    ta.Skip(n);
    tb.Skip(n);
  }
  if (ta.AtEnd() && tb.AtEnd())
    return 0;
  return ta.AtEnd() ? -1 : 1;
}

int CompareShown(const TFileEntry& a, const TFileEntry& b) {
  if (int names = CompareBytes(a.Name(), b.Name()); names != 0)
    return names;
  // The later minute first.
  if (a.MinuteKey() != b.MinuteKey())
    return a.MinuteKey() > b.MinuteKey() ? -1 : 1;
  return CompareDirTexts(a.Place(), b.Place());
}

bool WalkedBefore(const TEntryDir* a, const TEntryDir* b) {
  if (a == b || b == nullptr)
    return false;
  if (a == nullptr)
    return true;
  // Up to the same depth: an ancestor comes before what lies below it.
  if (b->Depth > a->Depth && (b = AncestorAt(b, a->Depth)) == a)
    return true;
  if (a->Depth > b->Depth && (a = AncestorAt(a, b->Depth)) == b)
    return false;
  // Then up to the children of the common ancestor.
  std::tie(a, b) = BelowShared(a, b);
  if (a->ChildIndex != b->ChildIndex)
    return a->ChildIndex < b->ChildIndex;
  return a < b;  // not of one walk: any fixed order will do
}

bool EntryBefore(const TFileEntry& a, const TFileEntry& b) {
  int c = CompareShown(a, b);
  return c != 0 ? c < 0 : TieBefore(a, b);
}

namespace {

// Whether name `x` followed by a backslash comes before `y` followed by
// one, in plain byte order.
bool BeforeWithBackslash(std::string_view x, std::string_view y) {
  auto key = [](std::string_view text, size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : '\\';
  };
  size_t n = std::min(x.size(), y.size()) + 1u;
  for (size_t i = 0; i < n; ++i)
    if (key(x, i) != key(y, i))
      return key(x, i) < key(y, i);
  return x.size() < y.size();
}

// A name holding backslashes runs into its siblings' subdirectories: "A\B"
// beside "A" has the text of A's own "B". Cut at its backslashes, such a
// name is a path of pieces, and every text a path of pieces from the
// start; one directory of the pieces' tree per text, its subdirectories
// ordered as their pieces followed by a backslash are (no piece holds
// one), so that a pre-order walk of that tree ranks the texts, equal
// texts equal ranks, in a step per piece. False, with nothing given, when
// `dirs` are of several walks.
template <typename Dir, typename Give>
bool RankByPieces(std::vector<Dir*>& dirs, Give give) {
  if (std::count_if(dirs.begin(), dirs.end(), [](const Dir* d) { return d->Parent == nullptr; }) !=
      1)
    return false;
  struct Piece {
    std::string_view text;
    std::vector<std::uint32_t> below;
  };
  std::vector<Piece> pieces(1);  // the start
  struct ByPiece {
    size_t operator()(const std::pair<std::uint32_t, std::string_view>& key) const {
      return std::hash<std::string_view>()(key.second) * 31 + key.first;
    }
  };
  std::unordered_map<std::pair<std::uint32_t, std::string_view>, std::uint32_t, ByPiece> next;
  std::unordered_map<const TEntryDir*, std::uint32_t> pieceOf;
  pieceOf.reserve(dirs.size());
  next.reserve(dirs.size());
  // Each directory after its parent.
  std::vector<Dir*> byDepth = dirs;
  std::sort(byDepth.begin(), byDepth.end(),
            [](const Dir* a, const Dir* b) { return a->Depth < b->Depth; });
  for (Dir* d : byDepth) {
    std::uint32_t at = 0;
    if (d->Parent != nullptr) {
      at = pieceOf.at(d->Parent);
      std::string_view name = d->OwnName();
      for (size_t from = 0;;) {
        size_t cut = std::min(name.find('\\', from), name.size());
        auto [it, made] = next.try_emplace({at, name.substr(from, cut - from)},
                                           static_cast<std::uint32_t>(pieces.size()));
        if (made) {
          pieces.push_back({it->first.second, {}});
          pieces[at].below.push_back(it->second);
        }
        at = it->second;
        if (cut == name.size())
          break;
        from = cut + 1;
      }
    }
    pieceOf.emplace(d, at);
  }
  // The pieces in pre-order, the ones below each by their text and a
  // backslash; the order they come in is their rank.
  std::vector<std::uint32_t> rank(pieces.size());
  std::vector<std::uint32_t> stack{0};
  std::uint32_t ranked = 0;
  while (!stack.empty()) {
    std::uint32_t at = stack.back();
    stack.pop_back();
    rank[at] = ranked++;
    std::vector<std::uint32_t>& below = pieces[at].below;
    std::sort(below.begin(), below.end(), [&](std::uint32_t a, std::uint32_t b) {
      return BeforeWithBackslash(pieces[a].text, pieces[b].text);
    });
    for (auto child = below.rbegin(); child != below.rend(); ++child)
      stack.push_back(*child);
  }
  for (Dir* d : dirs)
    give(d, rank[pieceOf.at(d)]);
  return true;
}

// Orders `dirs` (every one's parent among them) as their texts do and
// hands each to `give` with its rank; see RankDirs.
template <typename Dir, typename Give>
void RankInTextOrder(std::vector<Dir*>& dirs, Give give) {
  // The texts of one walk share its start; below a directory, its
  // subdirectories' texts order as their names followed by a backslash do,
  // so that ranking them is a pre-order walk with each directory's
  // subdirectories in that order. That holds unless one name of a
  // directory is another's followed by a backslash (only a name holding a
  // backslash does that); then the names are cut at their backslashes.
  auto siblingBefore = [](const TEntryDir* a, const TEntryDir* b) {
    if (a->Parent != b->Parent)
      return std::less<const TEntryDir*>()(a->Parent, b->Parent);
    return BeforeWithBackslash(a->OwnName(), b->OwnName());
  };
  std::sort(dirs.begin(), dirs.end(), siblingBefore);
  bool plain = !dirs.empty() && dirs.front()->Parent == nullptr &&
               (dirs.size() < 2 || dirs[1]->Parent != nullptr);
  for (size_t i = 1; plain && i < dirs.size(); ++i) {
    const TEntryDir* a = dirs[i - 1];
    const TEntryDir* b = dirs[i];
    if (a->Parent != b->Parent)
      continue;
    // b's name starts with a's and a backslash, or is a's again.
    if (b->NameSize >= a->NameSize && std::memcmp(a->Name, b->Name, a->NameSize) == 0 &&
        (b->NameSize == a->NameSize || b->Name[a->NameSize] == '\\'))
      plain = false;
  }
  if (!plain && RankByPieces(dirs, give))
    return;
  if (!plain) {
    // Of several walks: their texts compared.
    std::sort(dirs.begin(), dirs.end(),
              [](const TEntryDir* a, const TEntryDir* b) { return CompareDirTexts(a, b) < 0; });
    std::uint32_t rank = 0;
    for (size_t i = 0; i < dirs.size(); ++i) {
      if (i > 0 && CompareDirTexts(dirs[i - 1], dirs[i]) != 0)
        ++rank;
      give(dirs[i], rank);
    }
    return;
  }
  // Pre-order from the start; a directory's subdirectories lie side by
  // side in `dirs`, found by their parent.
  auto byParent = [](const TEntryDir* d, const TEntryDir* parent) {
    return std::less<const TEntryDir*>()(d->Parent, parent);
  };
  std::vector<Dir*> stack{dirs.front()};
  std::uint32_t rank = 0;
  while (!stack.empty()) {
    Dir* d = stack.back();
    stack.pop_back();
    give(d, rank++);
    auto first = std::lower_bound(dirs.begin() + 1, dirs.end(), d, byParent);
    auto last = first;
    while (last != dirs.end() && (*last)->Parent == d)
      ++last;
    for (auto child = last; child != first;)
      stack.push_back(*--child);
  }
}

}  // namespace

void RankDirs(std::vector<TEntryDir*>& dirs) {
  RankInTextOrder(dirs, [](TEntryDir* d, std::uint32_t rank) { d->Rank = rank; });
}

std::vector<std::pair<const TEntryDir*, std::uint32_t>> RanksByText(
    const std::vector<const TEntryDir*>& dirs) {
  // With their ancestors, the directories are ranked as one walk's are: a
  // step per directory, where comparing two texts climbs the whole way
  // between them (a long time for a chain thousands of levels deep).
  std::vector<const TEntryDir*> all;
  std::unordered_set<const TEntryDir*> met;
  met.reserve(dirs.size() * 2);
  for (const TEntryDir* d : dirs)
    for (; d != nullptr && met.insert(d).second; d = d->Parent)
      all.push_back(d);
  std::vector<std::pair<const TEntryDir*, std::uint32_t>> ranks;
  ranks.reserve(all.size());
  if (!all.empty())
    RankInTextOrder(all,
                    [&](const TEntryDir* d, std::uint32_t rank) { ranks.emplace_back(d, rank); });
  std::sort(ranks.begin(), ranks.end());
  return ranks;
}

std::uint32_t RankOf(const std::vector<std::pair<const TEntryDir*, std::uint32_t>>& ranks,
                     const TEntryDir* dir) {
  auto at = std::lower_bound(ranks.begin(), ranks.end(), std::make_pair(dir, std::uint32_t{0}));
  return at != ranks.end() && at->first == dir ? at->second : 0;
}

TSortRecord MakeSortRecord(TFileEntry* entry) {
  static_assert(alignof(TFileEntry) > TSortRecord::kTags, "a record's tags fit below the address");
  std::string_view name = entry->Name();
  TSortRecord record{NamePrefixKey(name), reinterpret_cast<std::uintptr_t>(entry)};
  record.SetLong(name.size() > 8);
  return record;
}

namespace {

// What the keys alone tell of two records.
enum class KeyOrder { kBefore, kAfter, kLongAlike, kSameName };
KeyOrder ByKeys(const TSortRecord& a, const TSortRecord& b) {
  if (a.Prefix != b.Prefix)
    return a.Prefix < b.Prefix ? KeyOrder::kBefore : KeyOrder::kAfter;
  // The first eight bytes agree: a name of eight bytes or fewer is then
  // the other's prefix, or the same name.
  bool aLong = a.Long();
  bool bLong = b.Long();
  if (aLong != bLong)
    return bLong ? KeyOrder::kBefore : KeyOrder::kAfter;
  return aLong ? KeyOrder::kLongAlike : KeyOrder::kSameName;
}

template <bool kRanked>
bool Before(const TSortRecord& a, const TSortRecord& b) {
  switch (ByKeys(a, b)) {
    case KeyOrder::kBefore:
      return true;
    case KeyOrder::kAfter:
      return false;
    case KeyOrder::kLongAlike:
      if (int c = CompareBytes(a.Entry()->Name().substr(8), b.Entry()->Name().substr(8)); c != 0)
        return c < 0;
      break;
    case KeyOrder::kSameName:
      break;
  }
  return SameNameBefore(a, b, kRanked);
}

}  // namespace

bool SameNameBefore(const TSortRecord& a, const TSortRecord& b, bool ranked) {
  // The later minute, then the directory.
  const TFileEntry& x = *a.Entry();
  const TFileEntry& y = *b.Entry();
  if (x.MinuteKey() != y.MinuteKey())
    return x.MinuteKey() > y.MinuteKey();
  if (ranked) {
    if (x.Place()->Rank != y.Place()->Rank)
      return x.Place()->Rank < y.Place()->Rank;
  } else if (int c = CompareDirTexts(x.Place(), y.Place()); c != 0) {
    return c < 0;
  }
  return TieBefore(x, y);
}

bool RecordBefore(const TSortRecord& a, const TSortRecord& b) {
  return Before<true>(a, b);
}

bool RecordBeforeByText(const TSortRecord& a, const TSortRecord& b) {
  return Before<false>(a, b);
}

namespace entry_order_detail {

void LoadNameKey(TSortRecord& record, size_t from) {
  std::string_view name = record.Entry()->Name();
  record.Prefix = NamePrefixKey(name, from);
  record.SetLong(name.size() > from + 8);
}

}  // namespace entry_order_detail
