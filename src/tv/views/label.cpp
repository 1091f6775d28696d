/*
 * Draws a caption and passes clicks and its hot key on to the linked control. Focus broadcasts
 * make it compare that control's state with Light and draw again on a change.
 */
#include "tv/views/label.h"

#include <utility>

#include "tv/views/hot_key.h"

namespace tv {

namespace {
// Normal text, light text, hot key, hot key when light.
constexpr uint8_t kPalette[] = {7, 8, 9, 9};
}  // namespace

TLabel::TLabel(const TRect& bounds, std::string text, TView* link)
    : TStaticText(bounds, std::move(text)), Link(link) {
  Options |= ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
}

TPalette TLabel::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

void TLabel::Draw() {
  // The low byte picks the text colour, the high byte the hot key's: 0x0402 takes palette entries
  // 2 and 4.
  uint16_t colors = Light ? GetColor(0x0402) : GetColor(0x0301);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(colors), Size.x);
  b.MoveCStr(1, Text, colors);
  WriteLine(0, 0, Size.x, 1, b);
}

void TLabel::FocusLink() {
  if (Link && (Link->Options & ofSelectable) && !(Link->State & sfDisabled))
    Link->Focus();
}

void TLabel::HandleEvent(TEvent& event) {
  TStaticText::HandleEvent(event);
  if (event.what == evMouseDown) {
    FocusLink();
    ClearEvent(event);
  } else if (event.what == evKeyDown) {
    if (PressesHotKey(*this, event, HotKey(Text))) {
      FocusLink();
      ClearEvent(event);
    }
  } else if (event.what == evBroadcast && Link &&
             (event.message.command == cmReceivedFocus ||
              event.message.command == cmReleasedFocus)) {
    // The state is read from Link itself, so a broadcast about some other view changes nothing
    // here.
    bool light = Link->GetState(sfFocused);
    if (light != Light) {
      Light = light;
      DrawView();
    }
  }
}

}  // namespace tv
