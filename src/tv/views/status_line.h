#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tv/views/view.h"

namespace tv {

// A key of the status line. With a command, the key gives the command
// and so does a click on the item. Without one the item only names a key
// that the views take as it comes, and a click on it gives that key.
struct TStatusItem {
  std::string text;  // with the key between ~ marks; empty: a key without text
  uint16_t keyCode = 0;
  uint16_t command = 0;
};

// The keys shown while the help context lies in [min, max]. Keys that fit
// give way where the line is short: one blank between them instead of two,
// then the ones before the last go from the end, then the last (their keys
// still work), also to leave a hint its room.
struct TStatusDef {
  uint16_t min = 0;
  uint16_t max = 0xFFFF;
  std::vector<TStatusItem> items;
  bool fit = false;
};

// The bottom line: keys that give commands, by click or by their key.
class TStatusLine : public TView {
 public:
  TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs);

  void Draw() override;
  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // Follows the help context of the focused view; redraws on a change.
  void Update();

  const std::vector<TStatusItem>& Items() const;
  // Where each shown item stands: its first cell, one past its last, and
  // where its text starts.
  struct TPlace {
    const TStatusItem* item;
    int from, to, text;
  };
  std::vector<TPlace> Places() const;
  // Where the hint's bar stands: past the last item shown.
  int HintStart() const;

  // A line of text after the keys, beyond a bar, for what the program is
  // doing ("~Esc~" marks a key as the items do); "" takes it away. With
  // `untilInput`, the next key or click takes it away.
  void SetHint(std::string hint, bool untilInput = false);
  // The same for a text that names no key, such as one that holds a file's
  // name: drawn as it is, every `~` too.
  void SetPlainHint(std::string text, bool untilInput = false);
  // A text drawn as it is (one that holds a path or a text searched for),
  // then keys marked with ~: "Searching C:\a~b: 3 found   ", "~Esc~ Stop".
  void SetHintWithKeys(std::string text, std::string keys, bool untilInput = false);
  // What the hint says, to be said again later as it was.
  struct THint {
    std::string Text;  // drawn as it is
    std::string Keys;  // after it, with ~ marks
  };
  void SetHint(THint hint, bool untilInput = false);
  THint SavedHint() const { return {hintText_, hintKeys_}; }
  // The hint's text, its marks included.
  std::string Hint() const { return hintText_ + hintKeys_; }
  // The columns at the right end that the hint leaves to views of the
  // program's own standing over the line; the last column is left blank
  // besides, as the keys leave it. A longer hint keeps its start and its
  // end, with "…" between them.
  int HintMargin = 0;

 private:
  void FindItems();
  void DrawSelect(const TStatusItem* selected);
  const TStatusItem* ItemMouseIsIn(TPoint mouse) const;
  bool HasHint() const { return !hintText_.empty() || !hintKeys_.empty(); }

  std::vector<TStatusDef> defs_;
  const TStatusDef* def_ = nullptr;
  uint16_t helpCtx_ = 0xFFFF;
  std::string hintText_;  // drawn as it is
  std::string hintKeys_;  // after it, with ~ marks
  bool hintUntilInput_ = false;
};

}  // namespace tv
