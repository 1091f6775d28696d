#include "tv/app/application.h"

namespace tv {

TApplication::TApplication(const TProgInit& init) : TProgram(init) {}

// The program's services guard switches the services off as it goes.
TApplication::~TApplication() = default;

}  // namespace tv
