#pragma once

#include <string>

#include "tv/views/group.h"

namespace tv {

class TFrame;

// A framed, movable group on the desktop, with a title and a shadow.
class TWindow : public TGroup {
 public:
  TWindow(const TRect& bounds, std::string title, int number);

  virtual void Close();
  virtual std::string GetTitle(int maxSize) const;
  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t flag, bool enable) override;
  void SizeLimits(TPoint& min, TPoint& max) override;
  // Fills the owner (F5, the zoom icon), or goes back to the bounds it had.
  virtual void Zoom();
  // Whether the window fills its owner as a zoom left it (also when the
  // owner is too small for the least size), or is as large as it may be.
  bool Zoomed();
  // A zoomed window goes on filling its owner when the owner's size changes.
  void CalcBounds(TRect& bounds, TPoint delta) override;

  // Replaces the title and redraws the frame that shows it.
  void SetTitle(std::string title);

  uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
  TRect ZoomRect;
  int Number;
  int Palette = wpBlueWindow;
  TFrame* Frame = nullptr;
  std::string Title;

 private:
  // What the last zoom (or the owner's change of size since) gave, and
  // the owner's size when ZoomRect was taken.
  bool zoomed_ = false;
  TRect zoomedBounds_;
  TPoint zoomOwnerSize_;
};

}  // namespace tv
