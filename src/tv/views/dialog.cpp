/*
 * A window with three palettes that ends its modal run on cmOK, cmCancel, cmYes or cmNo. Esc and
 * Enter do not act directly: they post cmCancel and a cmDefault broadcast, which come back as
 * events of their own. A button reaches the same ending by posting its command.
 */
#include "tv/views/dialog.h"

#include <utility>

namespace tv {

namespace {
// Each table moves the dialog's 32 colour indexes to a block of its own: index 1 becomes 32 here,
// 64 in blue and 96 in cyan.
constexpr uint8_t kGray[] = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
                             48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
constexpr uint8_t kBlue[] = {64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
                             80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95};
constexpr uint8_t kCyan[] = {96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106,
                             107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117,
                             118, 119, 120, 121, 122, 123, 124, 125, 126, 127};
}  // namespace

TDialog::TDialog(const TRect& bounds, std::string title)
    : TWindow(bounds, std::move(title), wnNoNumber) {
  // Not growing with the desktop, but always whole on it (centred again
  // when it was).
  GrowMode = gfKeepWhole;
  // Replaces the flags set by the window, so the frame shows no zoom icon or resize corner.
  Flags = wfMove | wfClose;
  Palette = dpGrayDialog;
}

TPalette TDialog::GetPalette() const {
  switch (Palette) {
    case dpBlueDialog:
      return TPalette(kBlue, sizeof kBlue);
    case dpCyanDialog:
      return TPalette(kCyan, sizeof kCyan);
    default:
      return TPalette(kGray, sizeof kGray);
  }
}

void TDialog::HandleEvent(TEvent& event) {
  // Goes first, so a subview that clears Esc or Enter keeps it from the dialog.
  TWindow::HandleEvent(event);
  switch (event.what) {
    case evKeyDown:
      if (event.keyDown.keyCode == kbEsc) {
        PutMessage(evCommand, cmCancel);
        ClearEvent(event);
      } else if (event.keyDown.keyCode == kbEnter) {
        PutMessage(evBroadcast, cmDefault);
        ClearEvent(event);
      }
      break;
    case evCommand:
      switch (event.message.command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
          // When not modal, the command stays uncleared for others to handle.
          if (State & sfModal) {
            EndModal(event.message.command);
            ClearEvent(event);
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

bool TDialog::Valid(uint16_t command) {
  // Cancelling never asks the subviews, so bad input cannot hold the user in the dialog.
  return command == cmCancel || TWindow::Valid(command);
}

}  // namespace tv
