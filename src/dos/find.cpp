/*
 * Searches a DOS directory in one pass and hands out the results one at a time. FindFirst splits
 * the pattern, opens the directory, tests each entry against the wildcard and the attribute mask,
 * and queues the matches in the SearchRec. It then calls FindNext, which takes one match per call
 * from that queue. The directory is closed before the first result is returned, so later changes
 * on disk do not show in a running search, and a SearchRec must go through FindFirst before
 * FindNext can yield anything.
 */
#include "dos/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "dos/current_dir.h"
#include "dos/dos_time.h"
#include "dos/drives.h"
#include "dos/pseudo_mounts.h"
#include "dos/wildcard.h"

namespace dos {

namespace {

unsigned char TypeOf(mode_t mode) {
  if (S_ISDIR(mode))
    return DT_DIR;
  if (S_ISREG(mode))
    return DT_REG;
  if (S_ISLNK(mode))
    return DT_LNK;
  if (S_ISCHR(mode))
    return DT_CHR;
  if (S_ISBLK(mode))
    return DT_BLK;
  if (S_ISFIFO(mode))
    return DT_FIFO;
  if (S_ISSOCK(mode))
    return DT_SOCK;
  return DT_UNKNOWN;
}

// A leading point makes an entry hidden, except for "." and "..", which `dot` marks. A pseudo
// mount carries the system bit beside the directory bit.
std::uint8_t AttrOf(unsigned char type, std::string_view name, bool dot, bool pseudoMount) {
  std::uint8_t attr = 0;
  switch (type) {
    case DT_DIR:
      attr |= faDirectory;
      if (pseudoMount)
        attr |= faSysFile;
      break;
    case DT_REG:
      attr |= faArchive;
      break;
    case DT_CHR:
    case DT_BLK:
    case DT_FIFO:
    case DT_SOCK:
      attr |= faSysFile;
      break;
    default:  // a symbolic link is a plain entry
      break;
  }
  if (!dot && name[0] == '.')
    attr |= faHidden;
  return attr;
}

}  // namespace

Status FindFirst(std::string_view pattern, std::uint8_t attr, SearchRec& rec, FindDetail detail) {
  rec = SearchRec{};
  // "C:\SRC\*.PAS" is cut into "C:\SRC\" and "*.PAS"; "C:*.PAS" into "C:" and "*.PAS".
  size_t cut = pattern.find_last_of("\\:");
  std::string_view dirPart = cut == std::string_view::npos ? "" : pattern.substr(0, cut + 1);
  std::string_view namePattern = pattern.substr(dirPart.size());

  UniqueFd fd;
  bool atRoot = false;
  if (dirPart.empty()) {
    fd = UniqueFd(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid())
      return Status::FromErrno(errno);
    atRoot = FindDrive(0)->Dirs.empty();
  } else if (Status status = OpenDosDirectory(dirPart, fd, atRoot); !status.Ok()) {
    return status;
  }
  std::vector<std::string> pseudo;
  if (std::optional<FileId> id = IdOf(fd.Get()))
    pseudo = PseudoMountsIn(*id);

  DIR* dir = fdopendir(fd.Get());
  if (dir == nullptr)
    return Status::FromErrno(errno);
  // From here the DIR owns the descriptor and closedir closes it; without the release it would be
  // closed twice.
  int dirFd = fd.Release();
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    bool dot = name == "." || name == "..";
    if ((dot && atRoot) || !MatchesWildcard(namePattern, name))
      continue;
    struct stat st {};
    bool statted = false;
    unsigned char type = entry->d_type;
    // Some file systems do not fill in d_type, so the type then has to come from the entry itself,
    // without following a link.
    if (type == DT_UNKNOWN) {
      if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        continue;  // gone meanwhile
      statted = true;
      type = TypeOf(st.st_mode);
    }
    bool pseudoMount =
        type == DT_DIR && !dot && std::find(pseudo.begin(), pseudo.end(), name) != pseudo.end();
    std::uint8_t found = AttrOf(type, name, dot, pseudoMount);
    if (!MaskAdmits(attr, found))
      continue;
    std::uint32_t time = 0;
    std::int64_t size = 0;
    if (detail == FindDetail::Full) {
      if (!statted && fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        continue;
      // Read-only is added after the mask test, so it never decides whether an entry matches.
      if ((st.st_mode & S_IWUSR) == 0)
        found |= faReadOnly;
      time = PackHostTime(st.st_mtime);
      size = type == DT_DIR ? 0 : static_cast<std::int64_t>(st.st_size);
    }
    rec.pending_.push_back({found, time, size, std::string(name)});
  }
  closedir(dir);
  return FindNext(rec);
}

// The name is moved out of the queue, so each entry can be handed out only once. At the end the
// queue is emptied and further calls report NoMoreFiles again.
Status FindNext(SearchRec& rec) {
  if (rec.next_ >= rec.pending_.size()) {
    rec.pending_ = {};
    rec.next_ = 0;
    return Status::Failure(DosError::NoMoreFiles);
  }
  SearchRec::Entry& entry = rec.pending_[rec.next_++];
  rec.Attr = entry.attr;
  rec.Time = entry.time;
  rec.Size = entry.size;
  rec.Name = std::move(entry.name);
  return {};
}

}  // namespace dos
