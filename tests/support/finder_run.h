#pragma once

// The finder on the headless screen as a user runs it: Enter lists, and
// once the search is over (it runs in the event loop) `keys` are typed;
// `look` runs once they are used up, then Esc closes the finder.
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

#include "finder/file_list_box.h"
#include "finder/find_dialog.h"
#include "support/headless_app.h"
#include "tv/app/program.h"
#include "tv/views/desktop.h"

namespace testing_support {

inline void ListThenType(HeadlessDrivers& drivers,
                         std::initializer_list<uint16_t> keys,
                         const std::function<void()>& look) {
  std::vector<uint16_t> typing(keys);
  drivers.input.PushKey(tv::kbEnter);
  bool typed = false;
  drivers.input.OnEmpty = [&] {
    auto* dialog = dynamic_cast<TFindDialog*>(tv::TProgram::DeskTop->Current);
    if (dialog && dialog->FileListBox->Model().Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    if (!typed) {
      typed = true;
      for (uint16_t key : typing)
        drivers.input.PushKey(key);
      return;
    }
    drivers.input.OnEmpty = nullptr;  // destroys this lambda: only locals from here
    look();
    drivers.input.PushKey(tv::kbEsc);
  };
  OpenFindDialog("*.txt");
}

}  // namespace testing_support
