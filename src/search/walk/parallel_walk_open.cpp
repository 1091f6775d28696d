// Opening a directory of the walk: through its parent's descriptor while
// the parent keeps one, else from the start, name by name. A parent's
// descriptor is reference counted by its subdirectories still to be opened
// (Dir::Waiting) and closed once the last of them has been. Every
// descriptor opened here is a thread's own (the budget keeps two for each
// thread: the one open and the next).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "search/walk/parallel_walk.h"
#include "search/walk/parallel_walk_parts.h"

namespace {

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
constexpr int kPathFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

void TParallelWalk::Release(Dir* dir) {
  if (dir == nullptr)
    return;
  if (dir->Waiting.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    dir->At = -1;
    dir->Fd.Reset();
  }
}

bool TParallelWalk::OnPseudoFileSystem(dev_t dev) const {
  return std::find(options_.Skip.Pseudo.begin(), options_.Skip.Pseudo.end(), dev) !=
         options_.Skip.Pseudo.end();
}

bool TParallelWalk::IsAutomountPoint(const Dir* dir, int at) {
  // An automount point is known by its name before it is opened: opening
  // it for reading would mount what it stands for. Looked at without
  // that (O_PATH), it shows its own device.
  if (std::find(options_.Skip.AutomountNames.begin(), options_.Skip.AutomountNames.end(),
                dir->Name()) == options_.Skip.AutomountNames.end())
    return false;
  int opened = openat(at, dir->Name().data(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (opened < 0)
    return false;
  // The thread's own second descriptor: the one it opens next.
  TWalkFd probe = TWalkFd::Own(budget_, opened);
  struct stat st {};
  return fstat(probe.Get(), &st) == 0 &&
         std::find(options_.Skip.AutomountDevs.begin(), options_.Skip.AutomountDevs.end(),
                   st.st_dev) != options_.Skip.AutomountDevs.end();
}

TWalkFd TParallelWalk::OpenIn(int at, const Dir* dir, int& error) {
  error = 0;
  if (IsAutomountPoint(dir, at)) {
    error = -1;  // not to be entered, and no fault
    return {};
  }
  int opened = OpenAtPatiently(at, dir->Name().data(), kOpenFlags);
  if (opened < 0) {
    error = errno;
    return {};
  }
  return TWalkFd::Own(budget_, opened);
}

TWalkFd TParallelWalk::Open(Dir* dir, int& error) {
  Dir* parent = dir->Up();
  TWalkFd fd;
  error = 0;
  int at = parent->At;
  TWalkFd chain;
  if (at < 0) {
    // The parent's descriptor was not kept: from the start, name by name,
    // none of them through a link.
    std::vector<const Dir*> names;
    for (const Dir* d = parent; d->Up() != nullptr; d = d->Up())
      names.push_back(d);
    at = root_.Get();
    for (size_t i = names.size(); i-- > 0;) {
      int next = OpenAtPatiently(at, names[i]->Name().data(), kPathFlags);
      if (next < 0) {
        error = errno;
        break;
      }
      chain = TWalkFd::Own(budget_, next);  // the one before goes
      at = chain.Get();
    }
  }
  if (error == 0)
    fd = OpenIn(at, dir, error);
  chain.Reset();
  Release(parent);
  return fd;
}
