#pragma once

#include <string>
#include <string_view>

namespace dos {

// A file written whole before it takes the place of the old one: the bytes
// go to a new file beside `path`, which Commit flushes to the disk and
// renames over `path`. Until then, and whenever anything fails, the file at
// `path` is left as it was; a new file that is not committed is removed.
class TAtomicFile {
 public:
  TAtomicFile() = default;
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Creates the new file, with the permissions of the file it replaces (for
  // a new one, 0666 less the umask); where `path` is a link, the file it
  // names is the one replaced. False with `error` saying why when it cannot
  // be made, or when what `path` names is not a regular file.
  bool Open(const std::string& path, std::string& error);
  // Appends bytes; false with `error` when they could not all be written.
  bool Write(std::string_view bytes, std::string& error);
  // Flushes the new file to the disk and renames it over `path`.
  bool Commit(std::string& error);

 private:
  void Discard();

  std::string path_;
  std::string temp_;
  int fd_ = -1;
};

}  // namespace dos
