/*
 * Builds, refreshes or deletes the search index of each directory named on the command line, or of
 * one default directory when none is named. Each directory is resolved to a real path first, and
 * that path picks its index file, so building and forgetting must arrive at the same spelling. A
 * failure is told on standard error and sets the exit status to 1, but the loop goes on to the
 * next directory.
 */
#include "app/index_command.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/command_line.h"
#include "dos/drives.h"
#include "search/index/index_place.h"
#include "search/index/index_writer.h"
#include "search/model/index_refresh.h"

namespace {

void Complain(const std::string& text) {
  std::fprintf(stderr, "quarvel: %s\n", text.c_str());
}

// `dir` made absolute with "." and ".." taken out by their names, for a
// directory that may no longer be there.
std::string Absolute(const std::string& dir) {
  std::string path = dir;
  // A relative path is put after the working directory, or after "/" when getcwd fails.
  if (path.empty() || path[0] != '/') {
    char here[PATH_MAX];
    path = std::string(getcwd(here, sizeof here) != nullptr ? here : "/") + "/" + path;
  }
  std::string out;
  size_t at = 0;
  // The bound is inclusive because a path ending in "/" leaves at equal to its size; that last
  // part is empty and is skipped.
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos)
      end = path.size();
    std::string part = path.substr(at, end - at);
    if (part == "..") {
      // With "/a/b/../c", out is "/a/b" at the ".." and is cut back to "/a", giving "/a/c". At the
      // root out is already empty, so a further ".." changes nothing.
      size_t slash = out.rfind('/');
      out.erase(slash == std::string::npos ? 0 : slash);
    } else if (!part.empty() && part != ".") {
      out += "/" + part;
    }
    at = end + 1;
  }
  return out.empty() ? "/" : out;
}

}  // namespace

int RunIndexCommand(const TCommandLine& line) {
  std::string folder = IndexFolder();
  if (folder.empty()) {
    Complain("no place for the index: neither XDG_CACHE_HOME nor HOME is set");
    return 1;
  }
  std::vector<std::string> dirs = line.IndexDirs;
  if (dirs.empty()) {
    const dos::Drive* drive = dos::FindDrive(0);
    dirs.push_back(drive != nullptr ? drive->Root : "/");
  }
  int status = 0;
  for (const std::string& dir : dirs) {
    char real[PATH_MAX];
    bool resolved = realpath(dir.c_str(), real) != nullptr;
    // Kept at once, since later calls may overwrite errno.
    int why = errno;
    if (line.Forget) {
      // A directory that is gone may still have an index to forget.
      std::string root = resolved ? std::string(real) : Absolute(dir);
      std::string file = IndexFileFor(folder, root);
      if (unlink(file.c_str()) == 0) {
        // The result is ignored: the index itself is gone by now, which is what counts as
        // forgotten.
        unlink(IndexFreshFile(file).c_str());
        std::printf("forgot the index of %s\n", root.c_str());
      } else {
        Complain(errno == ENOENT
                     ? "no index of " + root
                     : "cannot forget the index of " + root + ": " + std::strerror(errno));
        status = 1;
      }
      continue;
    }
    if (!resolved) {
      Complain("cannot index " + dir + ": " + std::strerror(why));
      status = 1;
      continue;
    }
    TIndexRefreshed done;
    if (!RefreshIndex(folder, real, done)) {
      Complain("cannot index " + std::string(real) + ": " + done.Error);
      status = 1;
      continue;
    }
    std::printf("indexed %s: %llu directories, %llu names, %llu bytes\n", real,
                static_cast<unsigned long long>(done.Dirs),
                static_cast<unsigned long long>(done.Entries),
                static_cast<unsigned long long>(done.Bytes));
    // The status stays as it is here: the index was made, only without these directories.
    if (done.FailedDirs > 0)
      Complain(std::to_string(done.FailedDirs) +
               " directories could not be read and are left out, " + "among them " +
               std::string(real) + (std::string(real) == "/" ? "" : "/") + done.OneFailed + ": " +
               std::strerror(done.OneFailedError));
  }
  return status;
}
