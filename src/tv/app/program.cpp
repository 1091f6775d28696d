#include "tv/app/program.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "tv/app/message_box.h"
#include "tv/app/services.h"
#include "tv/core/display.h"
#include "tv/core/input.h"
#include "tv/core/job.h"
#include "tv/core/screen.h"
#include "tv/views/desktop.h"
#include "tv/views/menu_bar.h"
#include "tv/views/status_line.h"

namespace tv {

namespace {

// The colours of the whole program. Views reach them through their owners'
// palettes; the groups of entries are, in order: the desktop, the menus and
// status line, blue, cyan and gray windows, gray, blue and cyan dialogs.
// clang-format off
constexpr uint8_t kAppColor[] = {
    // 1: desktop
    0x71,
    // 2-7: menu and status line: normal, disabled, short-cut, selected,
    // selected disabled, selected short-cut
    0x70, 0x78, 0x74, 0x20, 0x28, 0x24,
    // 8-15: blue window: frame passive, frame active, icons, scroll bar page,
    // scroll bar controls, text, selected text, reserved
    0x17, 0x1F, 0x1A, 0x31, 0x31, 0x1E, 0x71, 0x00,
    // 16-23: cyan window
    0x37, 0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x21, 0x00,
    // 24-31: gray window
    0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x7F, 0x00,
    // 32-63: gray dialog: frame passive, frame active, icons, scroll bar
    // page, scroll bar controls, static text, label normal, label selected,
    // label short-cut, button normal, default, selected, disabled, short-cut,
    // shadow, cluster normal, selected, short-cut, input normal, selected,
    // arrows, history arrow, history sides, history bar page, history bar
    // controls, list normal, focused, selected, divider, info pane, cluster
    // disabled, reserved
    0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x70, 0x7F, 0x7E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x70,
    0x30, 0x3F, 0x3E, 0x1F, 0x2F, 0x1A, 0x20, 0x72, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13,
    0x38, 0x00,
    // 64-95: blue dialog
    0x17, 0x1F, 0x1A, 0x71, 0x71, 0x1E, 0x17, 0x1F, 0x1E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x10,
    0x30, 0x3F, 0x3E, 0x70, 0x2F, 0x7A, 0x20, 0x12, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13,
    0x38, 0x00,
    // 96-127: cyan dialog
    0x37, 0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x30, 0x3F, 0x3E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x30,
    0x70, 0x7F, 0x7E, 0x1F, 0x2F, 0x1A, 0x20, 0x32, 0x31, 0x71, 0x70, 0x2F, 0x7E, 0x71, 0x13,
    0x38, 0x00,
};

// The same entries without colours, for a terminal that has none or a user
// who wants none (NO_COLOR): normal, bold and reverse video only. Dialogs
// are in reverse video with their controls in normal video; the chosen
// line of a list, the focused button, the chosen menu item and the
// selected text of an input line change video, and every hot key is bold.
#define QUARVEL_MONO_WINDOW 0x07, 0x0F, 0x0F, 0x07, 0x07, 0x07, 0x70, 0x00
#define QUARVEL_MONO_DIALOG                                                                     \
  0x70, 0x7F, 0x7F, 0x70, 0x70, 0x70, 0x70, 0x7F, 0x7F, 0x07, 0x07, 0x70, 0x07, 0x0F, 0x70, \
      0x07, 0x70, 0x0F, 0x07, 0x70, 0x0F, 0x07, 0x70, 0x70, 0x70, 0x07, 0x70, 0x0F, 0x07, 0x07, \
      0x07, 0x00
constexpr uint8_t kAppMonochrome[] = {
    // 1: desktop
    0x07,
    // 2-7: menu and status line
    0x70, 0x70, 0x7F, 0x07, 0x07, 0x0F,
    // 8-31: blue, cyan and gray windows
    QUARVEL_MONO_WINDOW, QUARVEL_MONO_WINDOW, QUARVEL_MONO_WINDOW,
    // 32-127: gray, blue and cyan dialogs
    QUARVEL_MONO_DIALOG, QUARVEL_MONO_DIALOG, QUARVEL_MONO_DIALOG,
};
#undef QUARVEL_MONO_WINDOW
#undef QUARVEL_MONO_DIALOG
// clang-format on
static_assert(sizeof kAppMonochrome == sizeof kAppColor, "one entry for each colour");

// Held while all is well, given back when the heap runs out so that the
// program can still tell the user.
constexpr size_t kSafetyPoolBytes = 32 * 1024;

}  // namespace

TProgram* TProgram::Application = nullptr;
TDeskTop* TProgram::DeskTop = nullptr;
TStatusLine* TProgram::StatusLine = nullptr;
TMenuBar* TProgram::MenuBar = nullptr;

TProgram::TProgram(const TProgInit& init) : TGroup(TRect(0, 0, 0, 0)) {
  Application = this;
  safetyPool_.reset(new char[kSafetyPoolBytes]);
  Root = this;
  // Every flush of the screen places the cursor where the focused view wants.
  TScreen::SetBeforeFlush(&TView::ResetCursor);
  SetBounds(TRect({0, 0}, TScreen::Size()));
  State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  Options = 0;

  TRect extent = GetExtent();
  if (init.createDeskTop)
    DeskTop = init.createDeskTop(extent);
  if (init.createStatusLine)
    StatusLine = init.createStatusLine(extent);
  if (init.createMenuBar)
    MenuBar = init.createMenuBar(extent);
  TScreenLock lock;
  if (DeskTop)
    Insert(DeskTop);
  if (StatusLine)
    Insert(StatusLine);
  if (MenuBar)
    Insert(MenuBar);
}

TProgram::~TProgram() {
  CollectGarbage();
  // The group's destructor destroys the subviews; the globals must not
  // outlive them.
  DeskTop = nullptr;
  StatusLine = nullptr;
  MenuBar = nullptr;
  if (Root == this)
    Root = nullptr;
  if (Application == this)
    Application = nullptr;
}

TStatusLine* TProgram::InitStatusLine(TRect r) {
  r.a.y = r.b.y - 1;
  return new TStatusLine(
      r, {TStatusDef{0, 0xFFFF, {{"~Alt-X~ Exit", kbAltX, cmQuit}, {"", kbF10, cmMenu}}}});
}

TMenuBar* TProgram::InitMenuBar(TRect r) {
  r.b.y = r.a.y + 1;
  return new TMenuBar(r, NewMenu({}));
}

TDeskTop* TProgram::InitDeskTop(TRect r) {
  r.a.y += 1;
  r.b.y -= 1;
  return new TDeskTop(r);
}

int TProgram::PollTimeoutMs() {
  using namespace std::chrono;
  auto now = system_clock::now().time_since_epoch();
  auto ms = duration_cast<milliseconds>(now).count() % 1000;
  return static_cast<int>(1000 - ms) + 2 > 250 ? 250 : static_cast<int>(1000 - ms) + 2;
}

void TProgram::GetEvent(TEvent& event) {
  CollectGarbage();
  // The jobs that run beside the loop (a search) show what they have made
  // at each turn, whatever the turn brings.
  TJob::ServeAll();
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
  } else {
    TInputSource* input = ActiveInput();
    bool held = lastMouse_.mouse.buttons != 0;
    // While a button is held, the views that follow it get steady auto
    // events (scroll arrows repeat). After an event, idle work runs as soon
    // as nothing more is waiting, so what the event changed (the free heap
    // after a search, the time after a child process) shows at once.
    // While a job runs the wait is short, so that it is served a few
    // times a second.
    int timeout = held ? 50 : idleDue_ ? 0 : PollTimeoutMs();
    if (TJob::AnyScheduled())
      timeout = std::min(timeout, TJob::kServeMs);
    if (input && EventsActive() && input->GetEvent(event, timeout)) {
      if (event.what & (evMouseDown | evMouseUp | evMouseMove))
        lastMouse_ = event;
      if (event.what == evMouseUp)
        lastMouse_.mouse.buttons = 0;
    } else if (input && EventsActive() && input->Gone()) {
      // Nobody is there to answer any more: each modal loop in turn ends,
      // the program's own last, and a view that runs a loop of its own (an
      // open menu) is given Esc until it leaves.
      EndInnermostModal();
      event = TEvent();
      event.what = evKeyDown;
      event.keyDown.keyCode = kbEsc;
    } else if (held) {
      event = lastMouse_;
      event.what = evMouseAuto;
      event.mouse.doubleClick = false;
    } else {
      event.what = evNothing;
      idleDue_ = false;
      Idle();
      return;
    }
  }
  idleDue_ = true;

  if (event.what == evCommand && event.message.command == cmScreenChanged) {
    ScreenChanged();
    event.what = evNothing;
    return;
  }
  // The status line sees keys and clicks on it first, also while a modal
  // view runs, so its keys always work.
  if (StatusLine && Contains(StatusLine)) {
    if ((event.what & evKeyDown) || ((event.what & evMouseDown) && FirstThat([&](TView* v) {
                                                                     return v->ContainsMouse(event);
                                                                   }) == StatusLine))
      StatusLine->HandleEvent(event);
  }
}

TView* TProgram::InnermostModal() const {
  const TView* focused = this;
  while (auto* group = dynamic_cast<const TGroup*>(focused)) {
    if (!group->Current)
      break;
    focused = group->Current;
  }
  TView* modal = const_cast<TView*>(focused)->TopView();
  return modal ? modal : const_cast<TProgram*>(this);
}

bool TProgram::ModalViewRuns() const {
  return InnermostModal() != this;
}

void TProgram::EndInnermostModal() {
  TView* modal = InnermostModal();
  if (modal == this)
    EndModal(cmQuit);
  else
    modal->EndModal(cmCancel);
}

void TProgram::LeaveModalViews(const TEvent& event) {
  TView* modal = InnermostModal();
  if (modal != this)
    modal->EndModal(cmCancel);
  PutEvent(event);
}

void TProgram::PutEvent(const TEvent& event) {
  pending_.push_back(event);
}

void TProgram::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    char c = GetAltChar(event.keyDown.keyCode);
    if (c >= '1' && c <= '9') {
      intptr_t number = c - '0';
      if (Message(DeskTop, evBroadcast, cmSelectWindowNum, reinterpret_cast<void*>(number)))
        ClearEvent(event);
    }
  }
  TGroup::HandleEvent(event);
  if (event.what == evCommand && event.message.command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(event);
  }
}

TPalette TProgram::GetPalette() const {
  TDisplay* display = ActiveDisplay();
  if (display && display->Colors() < 8)
    return TPalette(kAppMonochrome, sizeof kAppMonochrome);
  return TPalette(kAppColor, sizeof kAppColor);
}

void TProgram::Idle() {
  if (StatusLine)
    StatusLine->Update();
  if (!safetyPool_) {
    try {
      safetyPool_.reset(new char[kSafetyPoolBytes]);
    } catch (const std::bad_alloc&) {
      // Still short; tried again at the next idle moment.
    }
  }
}

void TProgram::OutOfMemory() {
  safetyPool_.reset();
  // A failure again while the box is up (a storm of resizes, each without
  // room) is the same news: one box says it.
  if (outOfMemoryShown_)
    return;
  outOfMemoryShown_ = true;
  try {
    MessageBox("Not enough memory for this operation.", mfError | mfOKButton);
  } catch (const std::bad_alloc&) {
    // Not even room for the message: the operation is dropped silently.
  }
  outOfMemoryShown_ = false;
}

void TProgram::Run() {
  Execute();
}

void TProgram::ScreenChanged() {
  TDisplay* display = ActiveDisplay();
  if (!display)
    return;
  if (!TScreen::Resize(display->Size())) {
    // No room for a screen of the new size: the old one stays as it is,
    // shown again in full, and the user hears why.
    TScreen::Invalidate();
    DrawView();
    OutOfMemory();
    return;
  }
  TScreenLock lock;
  ChangeBounds(TRect({0, 0}, TScreen::Size()));
  TScreen::Invalidate();
  DrawView();
}

void TProgram::Redraw() {
  TDisplay* display = ActiveDisplay();
  if (display && display->Size() != TScreen::Size()) {
    ScreenChanged();
    return;
  }
  TScreen::Invalidate();
  DrawView();
}

uint16_t TProgram::ExecuteDialog(TView* dialog) {
  if (!dialog || !DeskTop)
    return cmCancel;
  return DeskTop->ExecView(dialog);
}

}  // namespace tv
