#include "tv/app/message_box.h"

#include <vector>

#include "tv/app/program.h"
#include "tv/views/button.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/static_text.h"

namespace tv {

namespace {

const char* const kTitles[] = {"Warning", "Error", "Information", "Confirm"};

struct ButtonKind {
  uint16_t flag;
  const char* title;
  uint16_t command;
};
constexpr ButtonKind kButtons[] = {
    {mfYesButton, "~Y~es", cmYes},
    {mfNoButton, "~N~o", cmNo},
    {mfOKButton, "O~K~", cmOK},
    {mfCancelButton, "Cancel", cmCancel},
};

constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 2;

}  // namespace

uint16_t MessageBoxRect(const TRect& bounds, const std::string& message, uint16_t options) {
  auto* dialog = new TDialog(bounds, kTitles[options & 0x3]);
  TRect textRect(3, 2, dialog->Size.x - 2, dialog->Size.y - 3);
  dialog->Insert(new TStaticText(textRect, message));

  std::vector<TButton*> buttons;
  int width = -kButtonGap;
  for (const ButtonKind& kind : kButtons) {
    if (!(options & kind.flag))
      continue;
    auto* b = new TButton(TRect(0, 0, kButtonWidth, 2), kind.title, kind.command,
                          buttons.empty() ? bfDefault : bfNormal);
    buttons.push_back(b);
    width += kButtonWidth + kButtonGap;
  }
  int x = (dialog->Size.x - width) / 2;
  int y = dialog->Size.y - 3;
  for (TButton* b : buttons) {
    b->SetBounds(TRect(x, y, x + kButtonWidth, y + 2));
    dialog->Insert(b);
    x += kButtonWidth + kButtonGap;
  }
  // The first button starts with the focus.
  dialog->SelectNext(false);

  uint16_t result = TProgram::Application ? TProgram::Application->ExecuteDialog(dialog) : cmCancel;
  delete dialog;
  return result;
}

uint16_t MessageBox(const std::string& message, uint16_t options) {
  TRect r(0, 0, 40, 9);
  if (TProgram::DeskTop) {
    TPoint size = TProgram::DeskTop->Size;
    r.Move((size.x - r.b.x) / 2, (size.y - r.b.y) / 2);
  }
  return MessageBoxRect(r, message, options);
}

}  // namespace tv
