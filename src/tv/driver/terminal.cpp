#include "tv/driver/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tv/core/job.h"
#include "tv/core/text.h"

namespace tv {

namespace {

// xterm mouse reporting: clicks, motion while a button is held, SGR form
// (which has no limit on the cell numbers).
constexpr std::string_view kMouseOn = "\x1B[?1000h\x1B[?1002h\x1B[?1006h";
constexpr std::string_view kMouseOff = "\x1B[?1006l\x1B[?1002l\x1B[?1000l";

// Every signal whose default action ends the process; the real-time
// signals, which end it too, are handled beside them. SIGXFSZ is not here:
// it is ignored, so a write past the file-size limit fails with EFBIG.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGABRT, SIGSEGV, SIGBUS,
                                 SIGFPE,  SIGILL,  SIGTRAP,   SIGSYS,  SIGPIPE, SIGALRM, SIGUSR1,
                                 SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};

// The fatal handlers run on a stack of their own: a stack overflow (a
// SIGSEGV on the exhausted stack) must still give the terminal back.
constexpr size_t kSignalStackBytes = 64 * 1024;
alignas(16) char gSignalStack[kSignalStackBytes];

template <typename F>
void ForEachFatalSignal(F&& f) {
  for (int sig : kFatalSignals)
    f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    f(sig);
}

// Everything the signal handlers touch is set up before they are installed
// and read there without locks or allocation.
SCREEN* gScreen = nullptr;
bool gUtf8 = false;
bool gHasAltScreen = false;
termios gShellModes;
termios gProgramModes;
char gRestore[512];  // what the terminal needs to be itself again
size_t gRestoreLength = 0;
char gReenter[256];  // what takes it back after a stop
size_t gReenterLength = 0;
std::string gClear;  // clears the screen and homes the cursor
int gWake[2] = {-1, -1};
volatile sig_atomic_t gOpen = 0;
volatile sig_atomic_t gSuspended = 0;
volatile sig_atomic_t gResized = 0;
bool gAtExitDone = false;

void WriteAll(std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(STDOUT_FILENO, p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

// tputs writes one character at a time; this collects them.
std::string* gCollect = nullptr;
int CollectChar(int c) {
  gCollect->push_back(static_cast<char>(c));
  return c;
}

// A terminfo string with its padding worked out; empty when the terminal
// lacks the capability.
std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1))
    return {};
  std::string out;
  gCollect = &out;
  tputs(value, 1, CollectChar);
  gCollect = nullptr;
  return out;
}

void StoreSequence(char* buffer, size_t capacity, size_t& length, const std::string& text) {
  length = std::min(text.size(), capacity);
  std::memcpy(buffer, text.data(), length);
}

void WakeUp() {
  int saved = errno;
  if (int fd = gWake[1]; fd >= 0) {
    ssize_t ignored = write(fd, "x", 1);
    (void)ignored;
  }
  errno = saved;
}

// Only async-signal-safe calls from here to the end of the handlers.
void RestoreFromSignal() {
  if (!gOpen || gSuspended)
    return;
  WriteAll({gRestore, gRestoreLength});
  tcsetattr(STDOUT_FILENO, TCSANOW, &gShellModes);
}

// Whether `sig` is Ctrl+C or Ctrl+\ sent by the terminal while the program
// holds it in raw mode. Raw mode makes no signal of a key; such a signal
// is a key typed while the terminal was lent to a child, which the line
// discipline may send a moment after raw mode is back (it lets go of the
// terminal's settings between reading the key and sending the signal).
// It asks for nothing, least of all the program's end.
bool IsLateInterruptKey(int sig, const siginfo_t* info) {
  return (sig == SIGINT || sig == SIGQUIT) && info != nullptr && info->si_code == SI_KERNEL &&
         gOpen && !gSuspended;
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  // errno is the interrupted code's: it must be as it was should this
  // handler return, and a sanitizer checks that it is.
  int saved = errno;
  if (!IsLateInterruptKey(sig, info)) {
    RestoreFromSignal();
    gOpen = 0;
    signal(sig, SIG_DFL);
    raise(sig);  // delivered with the default action once this handler returns
  }
  errno = saved;
}

void OnStop(int) {
  int saved = errno;
  RestoreFromSignal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued: take the terminal back and have everything repainted.
  sigprocmask(SIG_BLOCK, &set, nullptr);
  signal(SIGTSTP, OnStop);
  if (gOpen && !gSuspended) {
    tcsetattr(STDOUT_FILENO, TCSANOW, &gProgramModes);
    WriteAll({gReenter, gReenterLength});
    gResized = 1;
    WakeUp();
  }
  errno = saved;
}

void OnResize(int) {
  gResized = 1;
  WakeUp();
}

void Install(int sig, const struct sigaction& action, bool keepIgnored) {
  struct sigaction old;
  sigaction(sig, nullptr, &old);
  if (keepIgnored && old.sa_handler == SIG_IGN)
    return;  // as under nohup
  sigaction(sig, &action, nullptr);
}

void Install(int sig, void (*handler)(int), bool keepIgnored) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  Install(sig, action, keepIgnored);
}

void InstallHandlers() {
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = gSignalStack;
  stack.ss_size = sizeof gSignalStack;
  sigaltstack(&stack, nullptr);
  struct sigaction fatal;
  std::memset(&fatal, 0, sizeof fatal);
  fatal.sa_sigaction = OnFatalSignal;
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = SA_RESTART | SA_SIGINFO | SA_ONSTACK;
  ForEachFatalSignal([&](int sig) { Install(sig, fatal, true); });
  Install(SIGTSTP, OnStop, true);
  Install(SIGWINCH, OnResize, false);
}

void RemoveHandlers() {
  ForEachFatalSignal([](int sig) {
    struct sigaction old;
    sigaction(sig, nullptr, &old);
    if ((old.sa_flags & SA_SIGINFO) && old.sa_sigaction == OnFatalSignal)
      signal(sig, SIG_DFL);
  });
  signal(SIGTSTP, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_flags = SS_DISABLE;
  sigaltstack(&stack, nullptr);
}

bool WindowSize(int& cols, int& rows) {
  winsize ws;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
    return false;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

// The checks that need the terminal's description; done before ncurses
// takes the screen, so a refusal leaves nothing behind.
bool CheckTerminal(const char* term, std::string& error) {
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    error = status == -1 ? "no terminal database (terminfo) found"
                         : "unknown terminal type '" + std::string(term) + "' (TERM)";
    return false;
  }
  bool canMove = !Capability("cup").empty();
  int cols = 0, rows = 0;
  if (!WindowSize(cols, rows)) {
    cols = tigetnum("cols");
    rows = tigetnum("lines");
  }
  del_curterm(cur_term);
  if (!canMove) {
    error = "terminal type '" + std::string(term) + "' cannot place the cursor";
    return false;
  }
  if (cols < kMinTerminalWidth || rows < kMinTerminalHeight) {
    error = "the terminal is " + std::to_string(cols) + "x" + std::to_string(rows) + "; at least " +
            std::to_string(kMinTerminalWidth) + "x" + std::to_string(kMinTerminalHeight) +
            " is needed";
    return false;
  }
  return true;
}

// Whether a step of the set-up failed (with errno `why`) for the limit on
// open files, and then that reason in `error`: ncurses would blame the
// terminal type. Its errno is not to be trusted, so whether a descriptor
// is left is seen for itself.
bool DescriptorLimitReached(int why, std::string& error) {
  if (why != EMFILE) {
    int spare = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (spare >= 0) {
      close(spare);
      return false;
    }
    if (errno != EMFILE)
      return false;
  }
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  error = "too few file descriptors: the limit (ulimit -n) is " +
          std::to_string(static_cast<unsigned long long>(limit.rlim_cur));
  return true;
}

void DrainWakePipe() {
  char buffer[64];
  while (read(gWake[0], buffer, sizeof buffer) > 0) {
  }
}

// The pipe is made once and kept for the life of the process: a job's
// thread or a signal handler may be inside WakeUp as the terminal closes,
// and a descriptor closed under it could be reused by a file that the
// byte would then be written into.
bool MakeWakePipe() {
  if (gWake[0] >= 0) {
    DrainWakePipe();  // no stale wake for the next wait
    return true;
  }
  if (pipe(gWake) != 0)
    return false;
  for (int fd : gWake) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

}  // namespace

bool OpenTerminal(std::string& error) {
  if (gOpen)
    return true;
  if (!isatty(STDIN_FILENO)) {
    error = "standard input is not a terminal";
    return false;
  }
  if (!isatty(STDOUT_FILENO)) {
    error = "standard output is not a terminal";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set";
    return false;
  }
  std::setlocale(LC_ALL, "");
  // Whatever the user's locale, characters are read as UTF-8 so that
  // widths and marks come out right; the terminal is sent more than ASCII
  // only when the user's own locale says it takes UTF-8.
  gUtf8 = SetUtf8CharacterType();
  if (!CheckTerminal(term, error))
    return false;
  if (tcgetattr(STDOUT_FILENO, &gShellModes) != 0 || !MakeWakePipe()) {
    int why = errno;
    if (!DescriptorLimitReached(why, error))
      error = std::string("cannot set up the terminal: ") + std::strerror(why);
    return false;
  }

  gScreen = newterm(term, stdout, stdin);
  if (gScreen == nullptr) {
    if (!DescriptorLimitReached(errno, error))
      error = "cannot open terminal type '" + std::string(term) + "'";
    return false;
  }
  // ncurses only draws; input is read and decoded by us, and no pending
  // input may cut an update short.
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  typeahead(-1);
  curs_set(0);
  if (has_colors() && !NoColorWanted())
    start_color();
  tcgetattr(STDOUT_FILENO, &gProgramModes);

  std::string alt = Capability("smcup");
  std::string restore = std::string(kMouseOff) + Capability("sgr0") + Capability("cnorm");
  gHasAltScreen = !Capability("rmcup").empty();
  gClear = Capability("clear");
  restore += gHasAltScreen ? Capability("rmcup") : gClear;
  StoreSequence(gRestore, sizeof gRestore, gRestoreLength, restore);
  StoreSequence(gReenter, sizeof gReenter, gReenterLength,
                alt + std::string(kMouseOn) + Capability("civis"));

  InstallHandlers();
  if (!gAtExitDone) {
    std::atexit(CloseTerminal);
    gAtExitDone = true;
  }
  gOpen = 1;
  gSuspended = 0;
  gResized = 0;
  // A job's threads end the loop's wait as a signal does.
  TJob::SetWaker(WakeUp);
  WriteAll(kMouseOn);
  return true;
}

void CloseTerminal() {
  if (!gOpen)
    return;
  if (!gSuspended) {
    WriteAll(kMouseOff);
    endwin();
    // Without an alternate screen our drawing would stay behind.
    if (!gHasAltScreen)
      WriteAll(gClear);
  }
  gOpen = 0;
  gSuspended = 0;
  TJob::SetWaker(nullptr);
  RemoveHandlers();
  tcsetattr(STDOUT_FILENO, TCSANOW, &gShellModes);
  delscreen(gScreen);
  gScreen = nullptr;
}

void SuspendTerminal() {
  if (!gOpen || gSuspended)
    return;
  endwin();
  WriteAll(kMouseOff);
  WriteAll(gClear);
  gSuspended = 1;
}

void ResumeTerminal() {
  if (!gOpen || !gSuspended)
    return;
  gSuspended = 0;
  reset_prog_mode();
  int cols = 0, rows = 0;
  if (WindowSize(cols, rows) && (cols != COLS || rows != LINES)) {
    resizeterm(rows, cols);
    gResized = 1;
  }
  clearok(curscr, TRUE);
  refresh();
  WriteAll(kMouseOn);
}

void WriteToTerminal(std::string_view bytes) {
  if (gOpen && !gSuspended)
    WriteAll(bytes);
}

bool TerminalIsUtf8() {
  return gUtf8;
}

bool NoColorWanted() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

int TerminalWakeFd() {
  return gWake[0];
}

bool TerminalTakeResize() {
  if (gWake[0] >= 0)
    DrainWakePipe();
  if (!gResized || !gOpen || gSuspended)
    return false;
  gResized = 0;
  int cols = 0, rows = 0;
  if (WindowSize(cols, rows))
    resizeterm(rows, cols);
  // The terminal may have reflowed or lost what it showed: paint it all.
  clearok(curscr, TRUE);
  return true;
}

}  // namespace tv
