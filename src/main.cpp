#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "app/finder_app.h"
#include "app/init_printer.h"
#include "dialogs/help_text.h"
#include "dos/settings.h"
#include "quarvel_version.h"
#include "tv/app/services.h"
#include "tv/core/screen.h"
#include "tv/driver/ncurses_display.h"
#include "tv/driver/ncurses_input.h"
#include "tv/driver/terminal.h"

namespace {

// The one application object, built in place and never freed, so that its
// storage is static like the program's other data.
alignas(TFinderApp) unsigned char appStorage[sizeof(TFinderApp)];

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
      std::fputs(HelpUsageText().c_str(), stdout);
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::puts("quarvel " QUARVEL_VERSION);
      return 0;
    }
    std::fprintf(stderr, "quarvel: unexpected argument '%s' (try --help)\n", argv[1]);
    return 1;
  }

  // A mistyped setting is refused before the screen is taken over.
  if (std::optional<std::string> problem = dos::CheckSettings()) {
    std::fprintf(stderr, "quarvel: %s\n", problem->c_str());
    return 1;
  }
  // Printing to a file past the file-size limit fails with EFBIG, which
  // the printer reports, instead of ending the program and its list.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string error;
  if (!tv::OpenTerminal(error)) {
    std::fprintf(stderr, "quarvel: %s\n", error.c_str());
    return 1;
  }
  // The printer device is opened before the application is built.
  InitPrinter();
  // A heap too small for this terminal's screen leaves no screen at all:
  // say so rather than wait on a blank terminal.
  tv::TPoint unshown{0, 0};
  {
    tv::TNcursesDisplay display;
    tv::TNcursesInput input;
    tv::InstallDrivers(&display, &input);
    auto* app = new (appStorage) TFinderApp();
    if (tv::TScreen::Size().x > 0)
      app->Run();
    else
      unshown = display.Size();
    app->~TFinderApp();
    tv::InstallDrivers(nullptr, nullptr);
  }
  tv::CloseTerminal();
  if (unshown.x > 0) {
    std::fprintf(stderr, "quarvel: not enough memory for a screen of %d by %d (see QUARVEL_HEAP)\n",
                 unshown.x, unshown.y);
    return 1;
  }
  return 0;
}
