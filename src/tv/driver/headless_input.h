#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>

#include "tv/core/input.h"

namespace tv {

// An input source that plays a script of events, for tests.
class THeadlessInput : public TInputSource {
 public:
  // The jobs' waker (TJob::Wake) is this input's while it lives.
  THeadlessInput();
  ~THeadlessInput() override;
  THeadlessInput(const THeadlessInput&) = delete;
  THeadlessInput& operator=(const THeadlessInput&) = delete;

  bool GetEvent(TEvent& event, int timeoutMs) override;
  void Suspend() override { suspended_ = true; }
  void Resume() override { suspended_ = false; }

  void Push(const TEvent& event) { events_.push_back(event); }
  void PushKey(uint16_t keyCode, char32_t text = 0);
  // Types each character of a UTF-8 text.
  void PushText(std::string_view text);
  void PushMouse(uint16_t what,
                 TPoint where,
                 uint8_t buttons = mbLeftButton,
                 bool doubleClick = false);
  // A press and release of the left button at one place.
  void PushClick(TPoint where, bool doubleClick = false);
  void PushWheel(TPoint where, uint8_t direction);
  void PushCommand(uint16_t command);
  // From now on, once the script is played, the input is gone for good.
  void HangUp() { hungUp_ = true; }
  bool Gone() const override { return hungUp_ && events_.empty(); }

  bool Empty() const { return events_.empty(); }
  size_t Pending() const { return events_.size(); }
  int EmptyPolls() const { return emptyPolls_; }
  bool Suspended() const { return suspended_; }
  // Called at each poll that finds the script empty; a test uses it to stop
  // a modal loop that would otherwise wait for ever.
  std::function<void()> OnEmpty;
  // Waits as a terminal's poll does with nothing typed: `ms` milliseconds,
  // or until a job wakes the loop (TJob::Wake). For a driver of the loop
  // that stands in for the terminal's wait. Whether a wake ended it.
  bool WaitAsPoll(int ms);

 private:
  static void WakeUp();

  std::mutex wakeMutex_;
  std::condition_variable woken_;
  bool wake_ = false;
  std::deque<TEvent> events_;
  int emptyPolls_ = 0;
  bool suspended_ = false;
  bool hungUp_ = false;
};

}  // namespace tv
