/*
 * Plays a queue of scripted events to an event loop in place of a keyboard and mouse. The Push
 * methods append to the queue and GetEvent takes from its front, without a lock, so both belong on
 * one thread. Only the wake flag is meant for other threads: WakeUp finds the current input and
 * sets it, and WaitAsPoll uses it up.
 */
#include "tv/driver/headless_input.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tv/core/constants.h"
#include "tv/core/job.h"
#include "tv/core/text.h"

namespace tv {

namespace {

// The input the jobs' waker wakes, under its mutex: a job's thread may
// wake it while it goes.
std::mutex gCurrentMutex;
THeadlessInput* gCurrent = nullptr;

}  // namespace

THeadlessInput::THeadlessInput() {
  std::lock_guard<std::mutex> lock(gCurrentMutex);
  gCurrent = this;
  TJob::SetWaker(WakeUp);
}

THeadlessInput::~THeadlessInput() {
  std::lock_guard<std::mutex> lock(gCurrentMutex);
  // When a newer input has taken over the waker, destroying the older one must leave it in place.
  if (gCurrent == this) {
    TJob::SetWaker(nullptr);
    gCurrent = nullptr;
  }
}

void THeadlessInput::WakeUp() {
  std::lock_guard<std::mutex> lock(gCurrentMutex);
  if (gCurrent == nullptr)
    return;
  // The outer lock stays held through the notify, so the destructor cannot finish while these
  // members are in use.
  std::lock_guard<std::mutex> wake(gCurrent->wakeMutex_);
  gCurrent->wake_ = true;
  gCurrent->woken_.notify_all();
}

bool THeadlessInput::WaitAsPoll(int ms) {
  std::unique_lock<std::mutex> lock(wakeMutex_);
  // The flag keeps a wake that came before the wait, which then returns at once.
  bool woken = woken_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return wake_; });
  wake_ = false;
  return woken;
}

// The timeout is ignored: an empty script returns without waiting.
bool THeadlessInput::GetEvent(TEvent& event, int) {
  if (events_.empty()) {
    ++emptyPolls_;
    if (OnEmpty) {
      // A copy runs, so the callback may clear or replace itself.
      std::function<void()> call = OnEmpty;
      call();
    } else if (emptyPolls_ > 100000) {
      // A script that never ends its modal loop would hang the test run.
      std::fprintf(stderr, "headless input: script exhausted in a modal loop\n");
      std::abort();
    }
    // The callback may have pushed events, which are then delivered by this same call.
    if (events_.empty())
      return false;
  }
  event = events_.front();
  events_.pop_front();
  return true;
}

void THeadlessInput::PushKey(uint16_t keyCode, char32_t text) {
  TEvent e;
  e.what = evKeyDown;
  e.keyDown.keyCode = keyCode;
  // Without a given text, a low byte from 0x20 up serves as the character: 0x1E61 gives 0x61,
  // 0x1C0D gives 0.
  e.keyDown.text = text ? text : (keyCode & 0xFF) >= 0x20 ? (keyCode & 0xFF) : 0;
  Push(e);
}

void THeadlessInput::PushText(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    char32_t ch = DecodeUtf8(text, pos);
    PushKey(ch < 0x80 ? KeyCodeForChar(static_cast<char>(ch)) : 0, ch);
  }
}

void THeadlessInput::PushMouse(uint16_t what, TPoint where, uint8_t buttons, bool doubleClick) {
  TEvent e;
  e.what = what;
  e.mouse.where = where;
  e.mouse.buttons = what == evMouseUp ? 0 : buttons;
  e.mouse.doubleClick = doubleClick;
  Push(e);
}

void THeadlessInput::PushClick(TPoint where, bool doubleClick) {
  PushMouse(evMouseDown, where, mbLeftButton, doubleClick);
  PushMouse(evMouseUp, where, 0);
}

void THeadlessInput::PushWheel(TPoint where, uint8_t direction) {
  TEvent e;
  e.what = evMouseWheel;
  e.mouse.where = where;
  e.mouse.wheel = direction;
  Push(e);
}

void THeadlessInput::PushCommand(uint16_t command) {
  TEvent e;
  e.what = evCommand;
  e.message.command = command;
  Push(e);
}

}  // namespace tv
