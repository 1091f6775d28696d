// Opening a directory of the walk: through its parent's descriptor while
// the parent keeps one, else from the start, name by name; a parent's
// descriptor is closed once its last subdirectory has been opened, and the
// count of descriptors held is what the budget is checked against.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "search/parallel_walk.h"
#include "search/parallel_walk_parts.h"

namespace {

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

}  // namespace

void TParallelWalk::Release(Dir* dir) {
  if (dir == nullptr)
    return;
  if (dir->Waiting.fetch_sub(1, std::memory_order_acq_rel) == 1 && dir->Fd >= 0) {
    close(dir->Fd);
    dir->Fd = -1;
    open_.fetch_sub(1, std::memory_order_relaxed);
  }
}

int TParallelWalk::Open(Dir* dir, int& error) {
  Dir* parent = dir->Parent;
  int fd = -1;
  if (parent->Fd >= 0) {
    fd = openat(parent->Fd, dir->Name, kOpenFlags);
    error = errno;
  } else {
    // The parent's descriptor was not kept: from the start, name by name,
    // none of them through a link.
    std::vector<const Dir*> chain;
    for (const Dir* d = dir; d->Parent != nullptr; d = d->Parent)
      chain.push_back(d);
    int at = rootFd_;
    error = 0;
    for (size_t i = chain.size(); i-- > 0 && error == 0;) {
      int next = openat(at, chain[i]->Name,
                        i == 0 ? kOpenFlags : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0)
        error = errno;
      if (at != rootFd_)
        close(at);
      at = next;
    }
    fd = error == 0 ? at : -1;
  }
  Release(parent);
  if (fd >= 0)
    open_.fetch_add(1, std::memory_order_relaxed);
  return fd;
}
