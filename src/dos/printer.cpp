/*
 * Sends print data either to a device or file, or into the standard input of a spawned command,
 * and lets the user retry when that fails. Write and EndPrintout run their work through Attempt,
 * which asks about each failure and closes the destination before another try. Deliver opens the
 * device or starts the command when needed, then WriteFrom moves the bytes. For a command,
 * delivered bytes are also kept in a scratch file, so that a restarted command gets the whole job
 * again. EndPrintout must follow the last Write for a command to finish its input and be checked.
 */
#include "dos/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "dos/critical_error.h"
#include "dos/environment.h"
#include "dos/exec.h"

extern char** environ;

namespace dos {

namespace {

constexpr int kNotReady = -1;  // our own code beside the errno values
constexpr const char* kDefaultDevice = "/dev/usb/lp0";

std::string ReasonText(int error) {
  return error == kNotReady ? "not ready" : std::strerror(error);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Device nodes come from the system; a missing one must not be replaced by
// a plain file of the same name.
bool MayCreate(const std::string& path) {
  return path.rfind("/dev/", 0) != 0;
}

// An empty PATH entry stands for the current directory: "/bin::/usr/bin" tries /bin, "." and
// /usr/bin. Only an executable regular file counts, so a directory of that name does not.
bool OnPath(const std::string& program) {
  std::string path = GetEnv("PATH");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos)
      end = path.size();
    std::string dir = path.substr(start, end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

// A write to a command whose input is gone must fail with EPIPE, not end
// the program.
class IgnoreBrokenPipe {
 public:
  IgnoreBrokenPipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved_);
  }
  ~IgnoreBrokenPipe() { sigaction(SIGPIPE, &saved_, nullptr); }
  IgnoreBrokenPipe(const IgnoreBrokenPipe&) = delete;
  IgnoreBrokenPipe& operator=(const IgnoreBrokenPipe&) = delete;

 private:
  struct sigaction saved_ {};
};

// Waits until `fd` takes more bytes: 0, kNotReady, or an errno.
int AwaitWritable(int fd, int timeoutMs) {
  pollfd p{fd, POLLOUT, 0};
  for (;;) {
    int n = poll(&p, 1, timeoutMs);
    if (n > 0)
      return 0;  // writable, or an error the next write reports
    if (n == 0)
      return kNotReady;
    if (errno != EINTR)
      return errno;
  }
}

// Anonymous scratch file for a command's error output.
UniqueFd ScratchFile() {
  // O_TMPFILE makes a file without a name, which vanishes when its last descriptor is closed.
  return UniqueFd(open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
}

}  // namespace

// "|lp -d  office" gives the command {"lp", "-d", "office"}. Quotes have no special meaning, and a
// lone "|" gives an empty command, which StartCommand refuses.
PrinterDestination ParsePrinterDestination(std::string_view text) {
  PrinterDestination d;
  if (text.empty() || text.front() != '|') {
    d.Path = std::string(text);
    return d;
  }
  d.IsCommand = true;
  std::string_view rest = text.substr(1);
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsBlank(rest[i]))
      ++i;
    size_t start = i;
    while (i < rest.size() && !IsBlank(rest[i]))
      ++i;
    if (i > start)
      d.Command.emplace_back(rest.substr(start, i - start));
  }
  return d;
}

PrinterDestination PrinterDestinationFromEnvironment() {
  std::string text = GetEnv("QUARVEL_LPT1");
  if (!text.empty())
    return ParsePrinterDestination(text);
  return ParsePrinterDestination(OnPath("lp") ? "|lp" : kDefaultDevice);
}

Printer::Printer(std::string device, PrinterDestination destination)
    : device_(std::move(device)), destination_(std::move(destination)) {}

// A command still running is killed here, so a printout is only sure to be complete after
// EndPrintout.
Printer::~Printer() {
  CloseDestination();
}

// A failure is only noted in openError_; the user is asked when Deliver next needs the device. A
// command is not started here but by the first delivery.
void Printer::Open() {
  if (destination_.IsCommand)
    return;
  const std::string& path = destination_.Path;
  // Non-blocking: a FIFO with no reader or a busy device must not hang the
  // program; writes wait for the device with a timeout instead.
  int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (MayCreate(path))
    flags |= O_CREAT;
  if (path.empty()) {
    openError_ = "no printer destination given";
    return;
  }
  fd_ = UniqueFd(open(path.c_str(), flags, 0666));
  openError_ = fd_.Valid() ? "" : path + ": " + ReasonText(errno);
}

bool Printer::Write(std::string_view bytes) {
  // The count lives outside the step so that a retry on a device resumes where it stopped: if 300
  // of 1000 bytes were taken, the next try starts at byte 300.
  size_t done = 0;
  if (!Attempt([&] { return Deliver(bytes, done); }))
    return false;
  // Bytes are kept only once delivered. Kept earlier, they would reach a restarted command twice,
  // from Replay and from Deliver.
  if (destination_.IsCommand)
    Keep(bytes);
  return true;
}

// With a device, or when no command is running, there is nothing to wait for. Otherwise a command
// that reports failure can be retried too, since the job is kept until this returns.
bool Printer::EndPrintout() {
  if (!destination_.IsCommand || child_ < 0)
    return true;
  bool ok = Attempt([&] {
    // Nothing to add; a command started again gets the job replayed.
    size_t done = 0;
    std::string reason = Deliver({}, done);
    return reason.empty() ? FinishCommand() : reason;
  });
  ForgetJob();
  return ok;
}

// The step returns an empty text on success, else the reason shown to the user. Giving up also
// drops the kept job, so the next Write begins a new one.
bool Printer::Attempt(const std::function<std::string()>& step) {
  for (;;) {
    std::string reason = step();
    if (reason.empty())
      return true;
    bool retry = AskCriticalError(device_, reason);
    // Retry starts from a fresh open or a fresh command.
    CloseDestination();
    if (!retry) {
      ForgetJob();
      return false;
    }
  }
}

std::string Printer::Deliver(std::string_view bytes, size_t& done) {
  if (destination_.IsCommand) {
    if (child_ < 0) {
      if (std::string why = StartCommand(); !why.empty())
        return why;
      // A new command has seen nothing, so bytes that the previous one accepted from this call are
      // sent again after the replay.
      done = 0;
      if (std::string why = Replay(); !why.empty())
        return why;
    }
    return WriteFrom(bytes, done);
  }
  if (!fd_.Valid())
    Open();
  if (!fd_.Valid())
    return openError_;
  return WriteFrom(bytes, done);
}

// Short writes advance `done` and the loop goes on. A full pipe or busy device is waited for, at
// most timeoutMs_ at a time, and an interrupted write is simply repeated.
std::string Printer::WriteFrom(std::string_view bytes, size_t& done) {
  IgnoreBrokenPipe guard;
  int error = 0;
  while (done < bytes.size() && error == 0) {
    ssize_t n = ::write(fd_.Get(), bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno == EAGAIN)
      error = AwaitWritable(fd_.Get(), timeoutMs_);
    else if (n < 0 && errno != EINTR)
      error = errno;
  }
  if (error == 0)
    return {};
  if (!destination_.IsCommand)
    return destination_.Path + ": " + ReasonText(error);
  // A command that stopped reading has usually ended: say how.
  if (error == EPIPE)
    if (std::string why = FinishCommand(); !why.empty())
      return why;
  // Reached also when the command exited with status 0 before taking all its input; the broken
  // pipe is then the reason given.
  return destination_.Command.front() + ": " + ReasonText(error);
}

std::string Printer::StartCommand() {
  const std::vector<std::string>& command = destination_.Command;
  if (command.empty())
    return "no printer command given";
  int fds[2];
  // Close-on-exec keeps the child from inheriting the write end, with which it would never see the
  // end of its own input. The copy made by dup2 on its standard input stays open.
  if (pipe2(fds, O_CLOEXEC) != 0)
    return ReasonText(errno);
  UniqueFd readEnd(fds[0]);
  UniqueFd writeEnd(fds[1]);
  childErrors_ = ScratchFile();

  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  // The pointers refer to the strings in destination_, which outlive the spawn call.
  for (const std::string& arg : command)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, readEnd.Get(), STDIN_FILENO);
  // The command's chatter ("request id is ...") must not reach the screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (childErrors_.Valid())
    posix_spawn_file_actions_adddup2(&actions, childErrors_.Get(), STDERR_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  // spawnp looks the program up on the PATH, as a shell would, but runs it
  // directly with this argument vector.
  ChildSignalDefaults attr{SIGPIPE, SIGINT, SIGQUIT, SIGXFSZ};
  pid_t pid = -1;
  // posix_spawnp returns the error number itself, so errno is not consulted.
  int rc = posix_spawnp(&pid, argv[0], &actions, attr.Get(), argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    childErrors_.Reset();
    return command.front() + ": " + ReasonText(rc);
  }
  child_ = pid;
  // The two ends of a pipe have separate status flags, so the command's own input stays blocking.
  // The parent's read end closes on return, which lets a write fail with EPIPE once the command is
  // gone.
  fcntl(writeEnd.Get(), F_SETFL, O_NONBLOCK);
  fd_ = std::move(writeEnd);
  return {};
}

// Gives an empty text when the command exited with status 0. On a timeout child_ stays set, so
// that CloseDestination can kill and reap it.
std::string Printer::FinishCommand() {
  // This must come before the wait: a command that reads to the end of its input would not exit
  // while the pipe is open.
  fd_.Reset();  // end of its input
  const std::string& name = destination_.Command.front();
  int status = 0;
  int waited = 0;
  for (;;) {
    pid_t r = waitpid(child_, &status, WNOHANG);
    if (r == child_)
      break;
    if (r < 0 && errno != EINTR) {
      child_ = -1;
      return name + ": " + ReasonText(errno);
    }
    if (waited >= timeoutMs_)
      return name + ": " + ReasonText(kNotReady);
    // A poll without descriptors is a pause of 10 ms, so a timeout of 500 would allow about 50
    // rounds.
    poll(nullptr, 0, 10);
    waited += 10;
  }
  child_ = -1;
  std::string complaint = CommandComplaint();
  childErrors_.Reset();
  std::string why;
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    why = name + " exited with status " + std::to_string(WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    why = name + " was ended by signal " + std::to_string(WTERMSIG(status));
  if (!why.empty() && !complaint.empty())
    why += ": " + complaint;
  return why;
}

void Printer::CloseDestination() {
  fd_.Reset();
  if (child_ > 0) {
    // Only a command judged broken is still running here.
    kill(child_, SIGKILL);
    // Waiting after the kill reaps the child, which would otherwise remain as a zombie.
    while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  child_ = -1;
  childErrors_.Reset();
}

// Only the first line within the first 256 bytes is used, without trailing blanks.
std::string Printer::CommandComplaint() {
  if (!childErrors_.Valid())
    return {};
  char buffer[256];
  // The child shares this file's offset and has moved it by writing, so the read names offset 0
  // explicitly.
  ssize_t n = pread(childErrors_.Get(), buffer, sizeof buffer, 0);
  if (n <= 0)
    return {};
  std::string text(buffer, static_cast<size_t>(n));
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
    text.pop_back();
  return text;
}

// Failing to keep the job does not fail the Write, since the bytes were delivered. The reason is
// remembered in jobLost_ and matters only if a Replay is needed.
void Printer::Keep(std::string_view bytes) {
  if (bytes.empty() || !jobLost_.empty())
    return;
  if (!job_.Valid()) {
    job_ = ScratchFile();
    jobBytes_ = 0;
    if (!job_.Valid()) {
      jobLost_ = ReasonText(errno);
      return;
    }
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = pwrite(job_.Get(), bytes.data() + done, bytes.size() - done, jobBytes_);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, so a full disk is reported in its place.
      jobLost_ = ReasonText(n < 0 ? errno : ENOSPC);
      job_.Reset();
      return;
    }
    done += static_cast<size_t>(n);
    jobBytes_ += n;
  }
}

std::string Printer::Replay() {
  if (!jobLost_.empty())
    return "the printout so far could not be kept to send it again: " + jobLost_;
  char buffer[16384];
  // With nothing kept yet the loop does not run, so a first start passes without a scratch file. A
  // job of 40000 bytes goes out as 16384, 16384 and 7232.
  for (off_t at = 0; at < jobBytes_;) {
    ssize_t n = pread(job_.Get(), buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return "the printout so far could not be read back: " + ReasonText(n < 0 ? errno : EIO);
    size_t sent = 0;
    if (std::string why = WriteFrom(std::string_view(buffer, static_cast<size_t>(n)), sent);
        !why.empty())
      return why;
    at += n;
  }
  return {};
}

void Printer::ForgetJob() {
  job_.Reset();
  jobBytes_ = 0;
  jobLost_.clear();
}

namespace {
std::unique_ptr<Printer>& Lpt1Slot() {
  static std::unique_ptr<Printer> printer;
  return printer;
}
}  // namespace

Printer& Lpt1() {
  std::unique_ptr<Printer>& printer = Lpt1Slot();
  if (!printer)
    printer = std::make_unique<Printer>("LPT1", PrinterDestinationFromEnvironment());
  return *printer;
}

void OpenLpt1() {
  // The environment is read again and the previous printer is destroyed, so a reference obtained
  // earlier from Lpt1 is no longer valid.
  Lpt1Slot() = std::make_unique<Printer>("LPT1", PrinterDestinationFromEnvironment());
  Lpt1Slot()->Open();
}

}  // namespace dos
