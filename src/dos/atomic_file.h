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
  // What may stand at `path` to be replaced.
  enum class TReplace {
    // Where `path` is a link, the file it names is the one replaced (or
    // made, when it names nothing yet) and the link stays. In a directory
    // that anyone may write to and only owners may delete from (/tmp), a
    // link is followed only when it is our own or the directory owner's,
    // as the system's protected links rule has it: another user's link
    // there cannot send the file elsewhere.
    ThroughLinks,
    // Only a regular file of our own, by its own name: a link, or a file of
    // another user, is left alone.
    OwnFileOnly,
  };

  TAtomicFile() = default;
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Creates the new file, with the permissions of the file it replaces (for
  // a new one, 0666 less the umask). False with `error` saying why when it
  // cannot be made, or when what `path` names is not a regular file or may
  // not be replaced as `replace` says.
  bool Open(const std::string& path, std::string& error, TReplace replace = TReplace::ThroughLinks);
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
