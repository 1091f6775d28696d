#pragma once

#include <cstdint>

namespace tv {

// Switches the framework's services (the system-error handler, events,
// video and memory) on or off for the life of the guard, and gives each of
// them back the state it had when the guard was made, however the scope
// ends: by a return, by an exception such as heap exhaustion, or by a
// throw from whatever runs while the services are down. Its end never
// throws, so what comes back is sure to come back.
//
// Around a child process that owns the terminal (a command interpreter, an
// editor), hold an Off guard:
//
//   {
//     tv::TServicesGuard handOff(tv::TServicesGuard::Off);
//     ... run the child ...
//   }  // the services are on again here, the terminal taken back
//   app.Redraw();
//
// The program holds an On guard from its start-up to its shutdown, so the
// services are switched off again also when building the program fails.
//
// The services go off in the order system-error handler, events, video,
// memory, and the memory block is then shrunk to what the program holds;
// they come back in the reverse order after the block has grown back. Off
// hands the terminal back in its normal mode (cleared, cursor top left);
// On takes it again and has the next flush repaint every cell, but does not
// draw: a caller that lent the terminal out redraws the program itself.
class TServicesGuard {
 public:
  enum TState : uint8_t { Off, On };

  explicit TServicesGuard(TState state);
  ~TServicesGuard();
  TServicesGuard(const TServicesGuard&) = delete;
  TServicesGuard& operator=(const TServicesGuard&) = delete;

 private:
  bool sysError_;
  bool events_;
  bool video_;
};

}  // namespace tv
