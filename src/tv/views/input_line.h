#pragma once

#include <string>

#include "tv/views/view.h"

namespace tv {

// A one-line text editor. Data holds the text in UTF-8, at most MaxLen
// characters. It scrolls sideways when the text is wider than the view,
// with arrows at the ends that show there is more; on getting the focus it
// selects the whole text, so that typing replaces it.
class TInputLine : public TView {
 public:
  TInputLine(const TRect& bounds, int maxLen);

  void Draw() override;
  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t flag, bool enable) override;

  // Replaces the text (cut to MaxLen characters) and selects all of it.
  void SetData(std::string text);
  const std::string& GetData() const { return Data; }
  // Selects the whole text (caret at its end), or nothing (caret at 0).
  void SelectAll(bool enable);

  // The caret and the selection, as byte offsets into Data.
  int CurPos() const { return curPos_; }
  int SelStart() const { return selStart_; }
  int SelEnd() const { return selEnd_; }
  // The first character shown, as a byte offset into Data.
  int FirstPos() const { return firstPos_; }
  bool Overwrite() const { return GetState(sfCursorIns); }

  // Public like the classic field; positions are checked before each use.
  std::string Data;
  int MaxLen;

 private:
  // The cells the text takes between two byte offsets.
  int Cells(int from, int to) const;
  // The next and previous character boundaries.
  int Next(int pos) const;
  int Prev(int pos) const;
  int PrevWord(int pos) const;
  int NextWord(int pos) const;
  // The caret position a click at local column `x` asks for.
  int PosAt(int x) const;
  // The cells available to the text: all but the two arrow columns.
  int TextWidth() const { return Size.x - 2; }
  bool CanScrollLeft() const { return firstPos_ > 0; }
  bool CanScrollRight() const;

  bool HasSelection() const { return selStart_ < selEnd_; }
  void DeleteSelection();
  void DeleteTo(int pos);
  void Insert(char32_t ch);
  // Moves the caret; with `extend` the selection grows or shrinks with it.
  void MoveCaret(int pos, bool extend);
  bool HandleKey(const TEvent& event);
  void TrackMouse(TEvent& event);
  // Keeps the positions on character boundaries and the caret in view.
  void Normalize();
  void Update();

  int curPos_ = 0;
  int firstPos_ = 0;
  int selStart_ = 0;
  int selEnd_ = 0;
  // The end of the selection that stays put while Shift+arrows move the
  // caret.
  int anchor_ = 0;
};

}  // namespace tv
