#include "finder/live_search.h"

#include <chrono>
#include <new>
#include <vector>

#include "finder/count_view.h"
#include "finder/finder_commands.h"
#include "search/file_search.h"
#include "tv/app/program.h"
#include "tv/app/services.h"
#include "tv/core/input.h"
#include "tv/views/desktop.h"
#include "tv/views/status_line.h"

using namespace tv;

namespace {

// How long one look for input may wait: how soon the end of the walk is
// seen.
constexpr int kPollMs = 5;
// How long a walk runs before the screen follows it.
constexpr int kQuietMs = 100;
// The counter and the indicators are brought up to date at most this often.
constexpr auto kRefresh = std::chrono::milliseconds(250);
// Input kept for after the search; beyond it, more is dropped.
constexpr size_t kMaxHeld = 256;

}  // namespace

void WaitForSearch(TFileSearch& search, TView* from, const std::string& shown) {
  using Clock = std::chrono::steady_clock;
  // A search that is over at once needs no live screen.
  search.Wait(kQuietMs);
  if (search.Done())
    return;
  TStatusLine* status = TProgram::StatusLine;
  TProgram* program = TProgram::Application;
  std::vector<TEvent> held;
  try {
    if (status)
      status->SetHint("Searching " + shown + "   ~Esc~ Stop");
  } catch (const std::bad_alloc&) {
  }
  auto refreshed = Clock::now();
  while (!search.Done()) {
    TInputSource* input = ActiveInput();
    TEvent event{};
    bool got = input != nullptr && EventsActive() && input->GetEvent(event, kPollMs);
    if (!got)
      search.Wait(kPollMs);
    // With the terminal gone there is no one to wait for.
    if (!got && input != nullptr && input->Gone())
      search.Stop();
    if (got) {
      if (event.what == evKeyDown &&
          (event.keyDown.keyCode == kbEsc || event.keyDown.keyCode == kbCtrlC)) {
        search.Stop();
      } else if (event.what == evCommand && event.message.command == cmScreenChanged) {
        if (program)
          program->ScreenChanged();
      } else if (event.what != evMouseMove && event.what != evMouseAuto && held.size() < kMaxHeld) {
        try {
          held.push_back(event);
        } catch (const std::bad_alloc&) {
        }
      }
    }
    if (Clock::now() - refreshed >= kRefresh) {
      refreshed = Clock::now();
      try {
        RecordCountText = std::to_string(search.Found());
        Message(TProgram::DeskTop, evBroadcast, cmCountChanged, from);
        if (program)
          program->Idle();
      } catch (const std::bad_alloc&) {
        // The next look tries again.
      }
    }
  }
  if (status)
    status->SetHint("");
  if (program)
    for (const TEvent& event : held)
      program->PutEvent(event);
}
