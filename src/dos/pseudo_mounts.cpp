#include "dos/pseudo_mounts.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <sstream>

namespace dos {

namespace {

// A mount point of a pseudo file system: the directory that holds it and
// its name there, and the file system's own identity.
struct PseudoMount {
  FileId Parent;
  std::string Name;
  PseudoFileSystem System;
};

std::string Decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The first digit stops at 3 so that the value fits a byte: "\040" gives 0*64 + 4*8 + 0 = 32,
    // a blank. A backslash too near the end for three digits is kept as it is.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
      out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                               (text[i + 3] - '0'));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ReadAll(int fd) {
  std::string text;
  std::array<char, 8192> buffer;
  // The descriptor stays open between loads, so each reading must go back to the start.
  lseek(fd, 0, SEEK_SET);
  ssize_t got;
  while ((got = read(fd, buffer.data(), buffer.size())) > 0)
    text.append(buffer.data(), static_cast<size_t>(got));
  return text;
}

std::vector<PseudoMount> Load(int fd) {
  std::vector<PseudoMount> mounts;
  std::istringstream lines(ReadAll(fd));
  std::string line;
  std::string point;
  std::string type;
  dev_t dev = 0;
  while (std::getline(lines, line)) {
    if (!ParseMountInfoLine(line, point, type, &dev) || !IsPseudoFileSystem(type) || point == "/")
      continue;
    size_t slash = point.rfind('/');
    // "/dev/pts" gives the parent "/dev" and the name "pts"; for "/proc" the cut would leave
    // nothing, so the parent is "/".
    std::string parent = slash == 0 ? "/" : point.substr(0, slash);
    std::string name = point.substr(slash + 1);
    // Takes its own copy of the name, so it must come before the name is moved into the table.
    PseudoFileSystem system{dev, name, type == "autofs"};
    struct stat st {};
    // A mount point whose parent cannot be reached still has its device.
    FileId id{};
    if (stat(parent.c_str(), &st) == 0)
      id = {st.st_dev, st.st_ino};
    mounts.push_back({id, std::move(name), std::move(system)});
  }
  return mounts;
}

// Held while the table is read or loaded again: a search and an index's
// refresh may ask from two threads at once.
std::mutex gMountsMutex;

// The kernel marks the mountinfo file with POLLPRI once the table changes.
// Under gMountsMutex.
const std::vector<PseudoMount>& Current() {
  static int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  static std::vector<PseudoMount> mounts = fd >= 0 ? Load(fd) : std::vector<PseudoMount>{};
  // Asking costs a system call; a walk asks in every directory, so the
  // answer is taken as good for a tenth of a second.
  static timespec checked{};
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  // Whole seconds and nanoseconds are subtracted apart, and the second part may be negative: from
  // 5.950 s to 6.060 s is 1000 - 890 = 110 ms, so the kernel is asked again.
  long elapsedMs = (now.tv_sec - checked.tv_sec) * 1000 + (now.tv_nsec - checked.tv_nsec) / 1000000;
  if (fd >= 0 && (elapsedMs >= 100 || elapsedMs < 0)) {
    checked = now;
    pollfd watch{fd, POLLPRI, 0};
    if (poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR)) != 0)
      mounts = Load(fd);
  }
  return mounts;
}

}  // namespace

bool IsPseudoFileSystem(std::string_view type) {
  static constexpr std::string_view kTypes[] = {
      "proc",       "sysfs",   "devtmpfs",  "devpts",      "cgroup",   "cgroup2",
      "securityfs", "debugfs", "tracefs",   "pstore",      "bpf",      "configfs",
      "fusectl",    "mqueue",  "hugetlbfs", "binfmt_misc", "efivarfs", "selinuxfs",
      "rpc_pipefs", "nsfs",    "autofs",    "devfs"};
  for (std::string_view each : kTypes)
    if (type == each)
      return true;
  return false;
}

bool ParseMountInfoLine(std::string_view line,
                        std::string& mountPoint,
                        std::string& type,
                        dev_t* dev) {
  // id parent major:minor root mount-point options [optional...] - type source ...
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos)
      end = line.size();
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  if (fields.size() < 7)
    return false;
  // Optional fields, none or several, start at index 6, so the "-" that ends them has to be
  // searched for; the bound makes sure a type follows it.
  for (size_t i = 6; i + 1 < fields.size(); ++i) {
    if (fields[i] == "-") {
      mountPoint = Decode(fields[4]);
      type = std::string(fields[i + 1]);
      if (dev != nullptr) {
        unsigned major = 0;
        unsigned minor = 0;
        if (std::sscanf(std::string(fields[2]).c_str(), "%u:%u", &major, &minor) != 2)
          return false;
        *dev = makedev(major, minor);
      }
      return true;
    }
  }
  return false;
}

std::vector<std::string> PseudoMountsIn(const FileId& dir) {
  std::vector<std::string> names;
  std::lock_guard<std::mutex> lock(gMountsMutex);
  for (const PseudoMount& mount : Current())
    if (mount.Parent == dir)
      names.push_back(mount.Name);
  return names;
}

std::vector<PseudoFileSystem> PseudoFileSystems() {
  std::vector<PseudoFileSystem> systems;
  std::lock_guard<std::mutex> lock(gMountsMutex);
  for (const PseudoMount& mount : Current())
    systems.push_back(mount.System);
  return systems;
}

}  // namespace dos
