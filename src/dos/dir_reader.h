#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dos {

// One entry of a directory as the kernel lists it.
struct DirEntry {
  // Followed by a terminating null in the reader's buffer, so that
  // Name.data() may be handed to the *at calls as it is.
  std::string_view Name;
  // A DT_ value; DT_UNKNOWN when the file system does not say.
  unsigned char Type;
};

// The DT_ value of a file of mode `mode` (from a stat), as a directory
// listing would give it; DT_UNKNOWN for none of the known kinds.
unsigned char TypeOfMode(mode_t mode);

// Reads a directory's entries straight from the kernel (getdents64) in
// large batches; a walk reads thousands of directories, and this spares
// the library's stream set-up for each. The descriptor stays the caller's.
class DirReader {
 public:
  explicit DirReader(int fd) : fd_(fd) {}
  DirReader(const DirReader&) = delete;
  DirReader& operator=(const DirReader&) = delete;

  // The next entry, "." and ".." included; false at the end or on a read
  // error (Error says which). `entry` stays valid until the next call.
  bool Next(DirEntry& entry);
  // The errno of a failed read, 0 when none failed.
  int Error() const { return error_; }
  // How many batches have been read so far: a caller may look at other
  // things once per batch rather than once per entry.
  std::uint64_t Batches() const { return batches_; }

 private:
  int fd_;
  alignas(8) char buffer_[32 * 1024];
  size_t pos_ = 0;
  size_t len_ = 0;
  bool done_ = false;
  int error_ = 0;
  std::uint64_t batches_ = 0;
};

}  // namespace dos
