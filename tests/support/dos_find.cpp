/*
 * Reads a directory in one pass, tests each entry against one or two requests, and queues what
 * matches in the search record behind each request. FindFirst and FindMatchesAndSubdirs empty
 * their records and let Scan fill them; FindNext then hands out the queued entries without
 * touching the directory again. A failure to open or read is therefore reported by the call that
 * starts the search, and FindNext can only run out of entries.
 */
#include "support/dos_find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "dos/current_dir.h"
#include "dos/dir_reader.h"
#include "dos/dos_time.h"
#include "dos/drives.h"
#include "dos/pseudo_mounts.h"
#include "dos/wildcard.h"

namespace dos {

namespace {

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
  // "." and ".." are exempt, so ".." gets faDirectory alone while a directory ".git" gets
  // faDirectory and faHidden.
  if (!dot && name[0] == '.')
    attr |= faHidden;
  return attr;
}

// One pass over the directory that `pattern` names. Each entry goes to every
// request whose name pattern and attribute mask it meets.
struct Request {
  // A view into the caller's pattern, which must stay alive until Scan returns.
  std::string_view namePattern;
  std::uint8_t attr;
  FindDetail detail;
  bool dirsOnly;
  std::vector<SearchRec::Entry>* out;
};

Status Scan(std::string_view dirPart, Request* requests, size_t count) {
  UniqueFd fd;
  int dirFd = -1;
  bool atRoot = false;
  if (dirPart.empty()) {
    // A walk holds the directory it stands in open already.
    dirFd = CurrentDirReadHandle();
    // The handle outlives a single scan, so its offset may be where an earlier reading left it;
    // without the rewind, entries would be missed. If it fails, "." is opened afresh below.
    if (dirFd >= 0 && lseek(dirFd, 0, SEEK_SET) != 0)
      dirFd = -1;
    if (dirFd < 0) {
      fd = UniqueFd(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (!fd.Valid())
        return Status::FromErrno(errno);
      dirFd = fd.Get();
    }
    atRoot = FindDrive(0)->Dirs.empty();
  } else if (Status status = OpenDosDirectory(dirPart, fd, atRoot); !status.Ok()) {
    return status;
  } else {
    dirFd = fd.Get();
  }
  std::vector<std::string> pseudo;
  const Drive* current = FindDrive(0);
  if (dirPart.empty() && current != nullptr && !current->Ids.empty()) {
    // The current directory's identity is known already.
    pseudo = PseudoMountsIn(current->Ids.back());
  } else if (std::optional<FileId> id = IdOf(dirFd)) {
    pseudo = PseudoMountsIn(*id);
  }

  DirReader reader(dirFd);
  DirEntry entry{};
  while (reader.Next(entry)) {
    std::string_view name = entry.Name;
    bool dot = name == "." || name == "..";
    if (dot && atRoot)
      continue;
    struct stat st {};
    bool statted = false;
    bool gone = false;
    unsigned char type = entry.Type;
    // The type and stat result are kept per entry, so what one request looked up serves the next.
    for (size_t i = 0; i < count && !gone; ++i) {
      Request& r = requests[i];
      if (!MatchesWildcard(r.namePattern, name))
        continue;
      if (type == DT_UNKNOWN) {
        if (fstatat(dirFd, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
          gone = true;  // gone meanwhile
          continue;
        }
        statted = true;
        type = TypeOfMode(st.st_mode);
      }
      // Tested only once an unknown type has been settled by the stat above; otherwise
      // subdirectories would be lost on hosts that give no type.
      if (r.dirsOnly && type != DT_DIR)
        continue;
      bool pseudoMount =
          type == DT_DIR && !dot && std::find(pseudo.begin(), pseudo.end(), name) != pseudo.end();
      std::uint8_t found = AttrOf(type, name, dot, pseudoMount);
      if (!MaskAdmits(r.attr, found))
        continue;
      std::uint32_t time = 0;
      std::int64_t size = 0;
      if (r.detail == FindDetail::Full) {
        // An entry deleted since it was read is dropped for the remaining requests too, and the
        // scan goes on.
        if (!statted && fstatat(dirFd, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
          gone = true;
          continue;
        }
        statted = true;
        // Added after the mask test, so the mask is never asked about the read-only bit.
        if ((st.st_mode & S_IWUSR) == 0)
          found |= faReadOnly;
        time = PackHostTime(st.st_mtime);
        size = type == DT_DIR ? 0 : static_cast<std::int64_t>(st.st_size);
      }
      r.out->push_back({found, time, size, std::string(name)});
    }
  }
  if (reader.Error() != 0)
    return Status::FromErrno(reader.Error());
  return {};
}

}  // namespace

Status FindFirst(std::string_view pattern, std::uint8_t attr, SearchRec& rec, FindDetail detail) {
  rec = SearchRec{};
  // "C:\SRC\*.PAS" is cut at index 6 into "C:\SRC\" and "*.PAS"; "*.TXT" has no cut, and its empty
  // directory part means the current directory.
  size_t cut = pattern.find_last_of("\\:");
  std::string_view dirPart = cut == std::string_view::npos ? "" : pattern.substr(0, cut + 1);
  Request request{pattern.substr(dirPart.size()), attr, detail, false, &rec.pending_};
  if (Status status = Scan(dirPart, &request, 1); !status.Ok())
    return status;
  return FindNext(rec);
}

Status FindMatchesAndSubdirs(std::string_view pattern,
                             std::uint8_t attr,
                             SearchRec& matches,
                             SearchRec& subdirs) {
  matches = SearchRec{};
  subdirs = SearchRec{};
  Request requests[] = {
      {pattern, attr, FindDetail::Full, false, &matches.pending_},
      {"*.*", faDirectory, FindDetail::NamesAndTypes, true, &subdirs.pending_},
  };
  // An empty pattern matches nothing: only the subdirectories are wanted.
  size_t first = pattern.empty() ? 1 : 0;
  // With an empty pattern this passes one request, the second; otherwise both, and a directory
  // that meets both is queued in each record.
  if (Status status = Scan("", requests + first, 2 - first); !status.Ok())
    return status;
  return {};
}

Status FindNext(SearchRec& rec) {
  // Resetting both members keeps further calls answering NoMoreFiles; the public fields still hold
  // the last entry.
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
