#pragma once

#include "tv/app/program.h"

namespace tv {

// A program with the standard services started for it.
class TApplication : public TProgram {
 public:
  explicit TApplication(const TProgInit& init = {&TProgram::InitStatusLine, &TProgram::InitMenuBar,
                                                 &TProgram::InitDeskTop});
  ~TApplication() override;
};

}  // namespace tv
