#include "tv/app/message_box.h"

#include <memory>
#include <utility>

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

// Inserts a new view into `group`; running out of heap on the way loses
// nothing.
template <typename T, typename... Args>
void InsertNew(TGroup& group, Args&&... args) {
  auto view = std::make_unique<T>(std::forward<Args>(args)...);
  group.Insert(view.get());
  view.release();  // NOLINT(bugprone-unused-return-value): the group owns it now
}

constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 2;

}  // namespace

uint16_t MessageBoxRect(const TRect& bounds, const std::string& message, uint16_t options) {
  // Owned here until it is gone: the heap may run out while it is built or
  // run, which is exactly when the box is wanted.
  auto dialog = std::make_unique<TDialog>(bounds, kTitles[options & 0x3]);
  // Where it stands centred on the desktop it stays centred when the screen
  // changes size.
  if (TProgram::DeskTop) {
    TPoint desk = TProgram::DeskTop->Size;
    TPoint size = bounds.b - bounds.a;
    if (bounds.a.x == (desk.x - size.x) / 2)
      dialog->Options |= ofCenterX;
    if (bounds.a.y == (desk.y - size.y) / 2)
      dialog->Options |= ofCenterY;
  }
  TRect textRect(3, 2, dialog->Size.x - 2, dialog->Size.y - 3);
  InsertNew<TStaticText>(*dialog, textRect, message);

  int count = 0;
  for (const ButtonKind& kind : kButtons)
    if (options & kind.flag)
      ++count;
  int width = count * (kButtonWidth + kButtonGap) - kButtonGap;
  int x = (dialog->Size.x - width) / 2;
  int y = dialog->Size.y - 3;
  bool first = true;
  for (const ButtonKind& kind : kButtons) {
    if (!(options & kind.flag))
      continue;
    InsertNew<TButton>(*dialog, TRect(x, y, x + kButtonWidth, y + 2), kind.title, kind.command,
                       first ? bfDefault : bfNormal);
    first = false;
    x += kButtonWidth + kButtonGap;
  }
  // The first button starts with the focus.
  dialog->SelectNext(false);

  return TProgram::Application ? TProgram::Application->ExecuteDialog(dialog.get()) : cmCancel;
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
