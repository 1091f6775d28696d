#include "finder/count_view.h"

#include <cstdint>
#include <cstdlib>

#include "finder/finder_commands.h"
#include "search/model/finder_model.h"

using namespace tv;

namespace {
// The input line's normal colour of the dialog.
constexpr uint8_t kPalette[] = {19};
}  // namespace

TCountView::TCountView(const TRect& bounds) : TView(bounds) {
  EventMask |= evBroadcast;
}

TPalette TCountView::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

std::string TCountView::ShownText(const std::string& count, int width, bool blankLast) {
  // In full when it fits, taking the blank last column only if it must.
  if (static_cast<int>(count.size()) <= width)
    return count;
  int room = blankLast ? width - 1 : width;
  bool digits = count.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || count.size() > 18)
    return count.substr(0, width);
  uint64_t n = std::strtoull(count.c_str(), nullptr, 10);
  // Cut, never rounded up: 1999 thousand is shown as 1.9M, not 2.0M.
  const struct {
    uint64_t unit;
    char suffix;
  } units[] = {{1000, 'k'}, {1000000, 'M'}, {1000000000, 'G'}, {1000000000000ull, 'T'}};
  for (const auto& u : units) {
    uint64_t whole = n / u.unit;
    std::string text = std::to_string(whole) + u.suffix;
    if (whole < 10 && u.unit > 1000) {
      uint64_t tenth = (n % u.unit) / (u.unit / 10);
      std::string withTenth = std::to_string(whole);
      withTenth += '.';
      withTenth += std::to_string(tenth);
      withTenth += u.suffix;
      if (static_cast<int>(withTenth.size()) <= room)
        return withTenth;
    }
    if (static_cast<int>(text.size()) <= room)
      return text;
  }
  return count.substr(0, width);
}

void TCountView::Draw() {
  uint8_t color = static_cast<uint8_t>(GetColor(1));
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.x);
  if (!TotalText.empty()) {
    // The lines shown of all, in short forms where they are long, and the
    // caption's sign in front where it fits.
    std::string of =
        ShownText(CountText, 6) + " of " + ShownText(TotalText, 6, !Growing) + (Growing ? "+" : "");
    if (static_cast<int>(of.size()) + 3 <= Size.x)
      of = "# " + of;
    int x = Size.x - static_cast<int>(of.size()) - (Growing ? 0 : 1);
    b.MoveStr(x < 0 ? 0 : x, of, color);
    WriteLine(0, 0, Size.x, 1, b);
    return;
  }
  std::string shown =
      Growing ? ShownText(CountText, Size.x - 1, false) + "+" : ShownText(CountText, Size.x);
  int x = Size.x - static_cast<int>(shown.size()) - (Growing ? 0 : 1);
  b.MoveStr(x < 0 ? 0 : x, shown, color);
  WriteLine(0, 0, Size.x, 1, b);
}

void TCountView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmCountChanged) {
    bool filtered = Model && !Model->Filter().empty();
    CountText = !Model     ? std::string()
                : filtered ? std::to_string(Model->Count())
                           : Model->CountText().substr(0, kCountTextMax);
    TotalText = filtered ? std::to_string(Model->Total()) : std::string();
    Growing = Model && Model->Running();
    DrawView();
    // Left for any other view that listens for the count.
  }
}
