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
  virtual void Zoom();

  // Replaces the title and redraws the frame that shows it.
  void SetTitle(std::string title);

  uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
  TRect ZoomRect;
  int Number;
  int Palette = wpBlueWindow;
  TFrame* Frame = nullptr;
  std::string Title;
};

}  // namespace tv
