#include <csignal>
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/finder_app.h"
#include "app/index_command.h"
#include "app/init_printer.h"
#include "app/list_command.h"
#include "dialogs/help_text.h"
#include "dos/settings.h"
#include "finder/find_dialog.h"
#include "finder/finder_state.h"
#include "finder/mask_history.h"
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
  TCommandLine line;
  std::string error;
  bool parsed = ParseCommandLine(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0),
                                 line, error);
  bool listing = line.Action == TCommandLine::TAction::kList;
  if (!parsed) {
    std::fprintf(stderr, "quarvel: %s (try --help)\n", dos::Printable(error).c_str());
    return listing ? 2 : 1;
  }
  if (line.Action == TCommandLine::TAction::kHelp) {
    std::vector<std::string> usage = CommandLineUsage();
    std::fputs(HelpUsageText(HelpBlocks(), usage).c_str(), stdout);
    return 0;
  }
  if (line.Action == TCommandLine::TAction::kVersion) {
    std::puts("quarvel " QUARVEL_VERSION);
    return 0;
  }

  // A mistyped setting is refused before the screen is taken over.
  if (std::optional<std::string> problem = dos::CheckSettings()) {
    std::fprintf(stderr, "quarvel: %s\n", problem->c_str());
    return listing ? 2 : 1;
  }
  if (listing)
    return RunListCommand(line);
  if (line.Action == TCommandLine::TAction::kIndex)
    return RunIndexCommand(line);
  // The finder opens on the command line's mask: it must fit its mask line.
  static std::string startMask;
  if (line.HasMask && !CommandLineMask(line.Mask, TFindDialog::kMaskMax, startMask, error)) {
    std::fprintf(stderr, "quarvel: %s\n", dos::Printable(error).c_str());
    return 1;
  }
  // Printing to a file past the file-size limit fails with EFBIG, which
  // the printer reports, instead of ending the program and its list.
  std::signal(SIGXFSZ, SIG_IGN);
  if (!tv::OpenTerminal(error)) {
    std::fprintf(stderr, "quarvel: %s\n", error.c_str());
    return 1;
  }
  // The masks of earlier runs come back in the mask line's history.
  UseMaskHistoryFile(DefaultMaskHistoryPath());
  // So does the finder's zoom.
  UseFinderStateFile(DefaultFinderStatePath());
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
    if (line.HasMask) {
      tv::TEvent find;
      find.what = tv::evCommand;
      find.message.command = cmFindMask;
      find.message.infoPtr = &startMask;
      app->PutEvent(find);
    }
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
