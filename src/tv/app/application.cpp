#include "tv/app/application.h"

#include "tv/app/services.h"

namespace tv {

TApplication::TApplication(const TProgInit& init) : TProgram(init) {}

TApplication::~TApplication() {
  DoneSysError();
  DoneEvents();
  DoneVideo();
  DoneMemory();
}

}  // namespace tv
