#include "tv/app/services_guard.h"

#include "tv/app/services.h"

namespace tv {

namespace {

// The host gives a program's memory back by itself: there is no block to
// shrink or grow, so both of its ends are nothing in particular.
void* const kHeapTop = nullptr;
void* const kHeapEnd = nullptr;

// Brings each service to the state asked for, in the order that state
// needs. The framework's part allocates nothing; the drivers' Suspend and
// Resume must not throw either.
void Apply(bool sysError, bool events, bool video) {
  if (!sysError)
    DoneSysError();
  if (!events)
    DoneEvents();
  if (!video) {
    DoneVideo();
    DoneMemory();
    SetMemTop(kHeapTop);
  }
  if (video) {
    SetMemTop(kHeapEnd);
    InitMemory();
    InitVideo();
  }
  if (events)
    InitEvents();
  if (sysError)
    InitSysError();
}

}  // namespace

TServicesGuard::TServicesGuard(TState state)
    : sysError_(SysErrorActive()), events_(EventsActive()), video_(VideoActive()) {
  bool on = state == On;
  try {
    Apply(on, on, on);
  } catch (...) {
    Apply(sysError_, events_, video_);
    throw;
  }
}

TServicesGuard::~TServicesGuard() {
  Apply(sysError_, events_, video_);
}

}  // namespace tv
