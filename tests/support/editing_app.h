#pragma once

#include <string>
#include <vector>

#include "dialogs/edit_file.h"
#include "tv/app/application.h"

namespace testing_support {

// An application that notes the files it is asked to edit and the
// directories it is asked to run a shell in, instead of running them.
class EditingApp : public tv::TApplication {
 public:
  void HandleEvent(tv::TEvent& event) override {
    tv::TApplication::HandleEvent(event);
    if (event.what == tv::evCommand && event.message.command == cmEditFile) {
      Edited.push_back(*static_cast<const std::string*>(event.message.infoPtr));
      ClearEvent(event);
    }
    if (event.what == tv::evCommand && event.message.command == cmShellInDir) {
      Shells.push_back(*static_cast<const std::string*>(event.message.infoPtr));
      ClearEvent(event);
    }
  }

  std::vector<std::string> Edited;
  std::vector<std::string> Shells;
};

}  // namespace testing_support
