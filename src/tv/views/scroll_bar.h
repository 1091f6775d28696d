#pragma once

#include "tv/views/view.h"

namespace tv {

// A scroll bar: vertical when one column wide, horizontal otherwise. It
// holds a value between Min and Max and tells its owner of each change with
// the broadcast cmScrollBarChanged (info: the scroll bar).
class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);

  void Draw() override;
  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  void SetParams(int value, int min, int max, int pgStep, int arStep);
  void SetRange(int min, int max);
  void SetValue(int value);
  void SetStep(int pgStep, int arStep);

  // What lies at a local position: one of the sb* part codes, -1 outside.
  int GetPartCode(TPoint local) const;
  // The change of Value that a click on `part` makes.
  int ScrollStep(int part) const;

  bool Vertical() const { return Size.x == 1; }

  int Value = 0;
  int Min = 0;
  int Max = 0;
  int PgStep = 1;
  int ArStep = 1;

 private:
  // The length of the bar along its direction, and the thumb's place on it.
  int Length() const;
  int ThumbPos() const;
  // The value the thumb stands for when it is at `pos` along the bar.
  int ValueAt(int pos) const;
  // The position along the bar of a local point.
  int Along(TPoint local) const { return Vertical() ? local.y : local.x; }
};

}  // namespace tv
