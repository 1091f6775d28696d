#include "tv/driver/ncurses_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "tv/core/constants.h"
#include "tv/driver/terminal.h"

namespace tv {

namespace {

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void CommandEvent(TEvent& event, uint16_t command) {
  event = TEvent();
  event.what = evCommand;
  event.message.command = command;
}

}  // namespace

bool TNcursesInput::ReadInput(int64_t nowMs) {
  char buffer[512];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  // An interrupted or empty read leaves the input alive; other errors, and end of file below,
  // report it gone.
  if (n < 0)
    return errno == EINTR || errno == EAGAIN;
  if (n == 0)
    return false;
  // Bytes that continue a sequence keep the first stamp, so they don't prolong its wait.
  if (!decoder_.HasPending())
    pendingSinceMs_ = nowMs;
  decoder_.Feed({buffer, static_cast<size_t>(n)});
  return true;
}

bool TNcursesInput::GetEvent(TEvent& event, int timeoutMs) {
  int64_t start = NowMs();
  bool woken = false;
  for (bool first = true;; first = false) {
    int64_t now = NowMs();
    if (TerminalTakeResize()) {
      CommandEvent(event, cmScreenChanged);
      return true;
    }
    if (decoder_.HasPending() && now - pendingSinceMs_ >= kEscTimeoutMs)
      decoder_.Expire();
    if (decoder_.Next(event, now)) {
      if (decoder_.HasPending())
        pendingSinceMs_ = now;
      return true;
    }
    // The terminal hung up without a signal (SIGHUP ignored): nobody can
    // answer any more; the program sees Gone and ends.
    if (inputGone_)
      return false;
    // Woken (a job has made what it waits for, or a signal came): the
    // loop's turn goes on without waiting out the rest.
    if (woken)
      return false;
    // Poll at least once, so a zero timeout still reads what has come.
    if (!first && timeoutMs >= 0 && now - start >= timeoutMs)
      return false;

    int wait = timeoutMs < 0 ? -1 : static_cast<int>(std::max<int64_t>(0, start + timeoutMs - now));
    if (decoder_.HasPending()) {
      int escWait = static_cast<int>(std::max<int64_t>(0, pendingSinceMs_ + kEscTimeoutMs - now));
      wait = wait < 0 ? escWait : std::min(wait, escWait);
    }
    pollfd fds[2] = {{inputGone_ ? -1 : STDIN_FILENO, POLLIN, 0}, {TerminalWakeFd(), POLLIN, 0}};
    int ready = poll(fds, 2, wait);
    if (ready < 0 && errno != EINTR)
      return false;
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
      inputGone_ = (fds[0].revents & POLLNVAL) || !ReadInput(NowMs());
    woken = ready > 0 && (fds[1].revents & POLLIN) != 0;
  }
}

void TNcursesInput::Suspend() {
  decoder_.Reset();
}

void TNcursesInput::Resume() {
  decoder_.Reset();
}

}  // namespace tv
