#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "dos/drives.h"

// A small tree in a fresh temporary directory, with dates set explicitly.
// While it lives it may be mounted as drives; its destruction puts the
// process back where it was and mounts the default table again.
class TempTree {
 public:
  // `base`: where the tree is made; a big tree goes faster in memory.
  explicit TempTree(const std::string& base = "/tmp") {
    std::string pattern = base + "/quarvel-test-XXXXXX";
    root_ = mkdtemp(pattern.data());
    chmod(root_.c_str(), 0755);
    start_ = WorkingDir();
  }
  ~TempTree() {
    if (chdir(start_.c_str()) == 0)
      dos::MountDrives({});
    RemoveAll(AT_FDCWD, root_.c_str());
  }

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }

  void Dir(const std::string& rel, std::time_t mtime = kTime) {
    mkdir(Path(rel).c_str(), 0755);
    SetTime(rel, mtime);
  }
  void File(const std::string& rel, const std::string& content = "", std::time_t mtime = kTime) {
    int fd = open(Path(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      if (!content.empty() && write(fd, content.data(), content.size()) < 0)
        perror("write");
      close(fd);
    }
    SetTime(rel, mtime);
  }
  void Link(const std::string& target, const std::string& rel) {
    symlink(target.c_str(), Path(rel).c_str());
  }
  void SetTime(const std::string& rel, std::time_t mtime) {
    timespec times[2] = {{mtime, 0}, {mtime, 0}};
    utimensat(AT_FDCWD, Path(rel).c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  // Mounts the tree's root as drive C: (and the process moves there).
  void MountAsC() { dos::MountDrives({{'C', root_}}); }

  static std::string WorkingDir() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
  }

  // 2021-03-04 05:06:08 UTC, the default date of everything made here.
  static constexpr std::time_t kTime = 1614834368;

 private:
  // Removes a tree of any depth, opening up directories a test closed off.
  static void RemoveAll(int parentFd, const char* name) {
    fchmodat(parentFd, name, 0755, 0);
    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      if (DIR* dir = fdopendir(fd)) {
        while (dirent* entry = readdir(dir)) {
          std::string child = entry->d_name;
          if (child == "." || child == "..")
            continue;
          if (entry->d_type == DT_DIR)
            RemoveAll(fd, child.c_str());
          else
            unlinkat(fd, child.c_str(), 0);
        }
        closedir(dir);
      }
    }
    unlinkat(parentFd, name, AT_REMOVEDIR);
  }

  std::string root_;
  std::string start_;
};
