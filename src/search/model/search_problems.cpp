/*
 * Gathers what went wrong in a search into one record and turns that record into words, in two
 * styles. The Note functions fill it from the walk's failures and from the mask. The finder's text
 * joins whole sentences, while the command line's form gives separate lines with host paths and
 * errno texts. Both tell failures first and hints last, and share the helpers for the hints, the
 * descriptor limit and the start directory, so a change of wording there shows in both. An empty
 * string, a zero count or a false flag means there is nothing to tell.
 */
#include "search/model/search_problems.h"

#include <cerrno>
#include <cstring>

#include "dos/host_path.h"
#include "dos/path.h"
#include "search/query/search_mask.h"
#include "search/walk/walk_failures.h"

// The tests do not exclude one another, so one mask can leave several hints: "resolv;READ*" sets
// PlainWord to "resolv" and PointMask to "READ*".
void NoteMaskHints(const TSearchMask& mask,
                   const std::string& searchDir,
                   TSearchProblems& problems) {
  if (mask.Pattern.empty()) {
    problems.AllOfDir = searchDir;
    // The backslash is added only where it is missing, so "C:\WORK" gives "C:\WORK\*.*" and a root
    // gives "C:\*.*", not two backslashes.
    if (problems.AllOfDir.empty() || problems.AllOfDir.back() != '\\')
      problems.AllOfDir += '\\';
    problems.AllOfDir += "*.*";
  }
  std::string_view rest = mask.Pattern;
  // Takes the masks between semicolons one by one, as views into the pattern. The last has no
  // semicolon after it: substr then takes all that is left, and `rest` becomes empty, which ends
  // the loop.
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    std::string_view one = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    // Only the first mask that fits is kept, here and for PlainWord below, since each hint has
    // room for one example.
    if (problems.PointMask.empty() && one.find('*') != std::string_view::npos &&
        one.find('.') == std::string_view::npos)
      problems.PointMask = one;
    // Two semicolons in a row, or a leading one, give an empty mask, which is no word.
    if (problems.PlainWord.empty() && !one.empty() &&
        one.find_first_of("*?.[] ") == std::string_view::npos)
      problems.PlainWord = one;
  }
  problems.Brackets = mask.Pattern.find_first_of("[]") != std::string::npos;
  const std::string& p = mask.Pattern;
  // More than two characters, so that something is left between the quotes. The whole pattern is
  // tested, not each mask, and both ends must hold the same quote.
  if (p.size() > 2 && (p.front() == '"' || p.front() == '\'') && p.back() == p.front())
    problems.Unquoted = p.substr(1, p.size() - 2);
  if (!mask.IgnoredDir.empty()) {
    problems.IgnoredDir = mask.IgnoredDir;
    // IgnoredDir brings its own closing backslash, as none is put before the pattern: "C:\WORK",
    // "SUB\" and "*.TXT" give "C:\WORK\SUB\*.TXT".
    std::string rooted = searchDir;
    if (rooted.empty() || rooted.back() != '\\')
      rooted += '\\';
    problems.RootedMask = rooted + mask.IgnoredDir + mask.Pattern;
    // A directory alone ("SUB\\") is told how to list it all from its root,
    // once, rather than given a mask that finds nothing again.
    if (mask.Pattern.empty()) {
      problems.RootedMask += "*.*";
      problems.AllOfDir.clear();
    }
  }
}

namespace {

// "C:\WORK\SUB": the names of the walk's directories below the start.
std::string WalkedDirText(const TWalkDir& dir, const std::string& startText) {
  // The start directory is told by its text without the closing backslash, "C:\WORK\" as
  // "C:\WORK". A text of three characters is a root such as "C:\" and keeps it, since "C:" alone
  // means the drive's current directory.
  if (dir.Parent() == nullptr) {
    std::string self = startText;
    if (self.size() > 3 && self.back() == '\\')
      self.pop_back();
    return self;
  }
  std::string text;
  // Climbs from the directory up to the start, putting each name in front: "DEEP" first, then
  // "SUB\" before it, giving "SUB\DEEP". The start's own name is left out because `startText`
  // holds it, and that text must end in a backslash for the two to join.
  for (const TWalkDir* d = &dir; d->Parent() != nullptr; d = d->Parent())
    text.insert(0, (text.empty() ? std::string() : "\\").insert(0, d->Name()));
  return startText + text;
}

}  // namespace

void NoteWalkFailures(const TWalkFailures& failures,
                      const std::string& startText,
                      bool goneIsNotFound,
                      TSearchProblems& problems) {
  // A zero count means that no earlier call has named a directory, so the test has to come before
  // the count is raised below.
  if (const TWalkFailures::TFailure& first = failures.FirstDir();
      first.Dir != nullptr && problems.SkippedDirs == 0) {
    problems.FirstSkipped = WalkedDirText(*first.Dir, startText);
    problems.FirstSkippedReason = dos::Status::FromErrno(first.Error).Message();
    problems.FirstSkippedOsError = first.Error;
  }
  problems.SkippedDirs += failures.Dirs();
  if (const TWalkFailures::TFailure& first = failures.FirstFile();
      first.Dir != nullptr && problems.UnreadFiles == 0) {
    // `startText` ends in a backslash already, while the text of a directory below it does not and
    // gets one before the file's name.
    std::string dir =
        first.Dir->Parent() == nullptr ? startText : WalkedDirText(*first.Dir, startText) + "\\";
    problems.FirstUnread = dir + first.Name;
    int error = first.Error;
    // Only the words differ for an entry that is gone; the errno is kept as it came, for the
    // report in the host's words.
    problems.FirstUnreadReason = (error == ENOENT && goneIsNotFound
                                      ? dos::Status::Failure(dos::DosError::FileNotFound, error)
                                      : dos::Status::FromErrno(error))
                                     .Message();
    problems.FirstUnreadOsError = error;
  }
  problems.UnreadFiles += failures.Files();
  // Once set, the flag stays set, whatever later walks report.
  problems.OutOfMemory = problems.OutOfMemory || failures.OutOfMemory();
}

namespace {

// What both say alike, as the command line says it.
constexpr const char* kOutOfMemory = "out of memory: the list holds the files found until then";

std::string DescriptorLine(const TSearchProblems& p) {
  return "too many open files: the limit of " + std::to_string(p.DescriptorLimit) +
         " open files leaves too few to search";
}

// The hints for a mask that found nothing; `allOfDir` is the mask that
// lists the whole directory, as the user would give it.
void HintLines(const TSearchProblems& p,
               const std::string& allOfDir,
               std::vector<std::string>& lines) {
  if (p.LeadingBlank || p.TrailingBlank) {
    const char* where = p.LeadingBlank && p.TrailingBlank ? "begins and ends with a blank"
                        : p.LeadingBlank                  ? "begins with a blank"
                                                          : "ends with a blank";
    lines.push_back(std::string("nothing was found, and the mask ") + where +
                    ": blanks count as part of the mask");
  }
  if (!p.PointMask.empty())
    lines.push_back("nothing was found: " + p.PointMask +
                    " finds only names without a point; try " + p.PointMask +
                    ".* for names with one");
  if (!p.PlainWord.empty())
    lines.push_back("no file is named " + p.PlainWord + "; *" + p.PlainWord +
                    "*.* finds names that hold it");
  if (p.Brackets)
    lines.emplace_back(
        "nothing was found: [ and ] are no wildcards here but match themselves; use ? for "
        "one character, or several masks separated by ;");
  if (!p.Unquoted.empty())
    lines.push_back("nothing was found: quotes are no quoting here but part of the names; try " +
                    p.Unquoted);
  if (!p.IgnoredDir.empty())
    lines.push_back("nothing was found: the directory part " + p.IgnoredDir +
                    " does not start at a root and was ignored; to search below it, start at "
                    "a root: " +
                    p.RootedMask);
  // AllOfDir only decides whether the hint is given; the mask shown is the argument, which may be
  // a host path.
  if (!p.AllOfDir.empty())
    lines.push_back(
        "nothing was found: the mask names a directory but no files in it; to list "
        "all of them: " +
        allOfDir);
}

// A line of the finder's: a sentence.
std::string Sentence(std::string line) {
  // Only the letters a to z are raised, without the locale; a line that begins with anything else
  // keeps its first character.
  if (!line.empty() && line[0] >= 'a' && line[0] <= 'z')
    line[0] = static_cast<char>(line[0] - 'a' + 'A');
  return line + ".";
}

// The host path of a full DOS path, or the DOS path where its drive is not
// mounted.
std::string HostOf(const std::string& dosPath) {
  // Cut after the last backslash into directory and name, "C:\WORK\SUB" into "C:\WORK\" and "SUB".
  // A text without a backslash is no full path and comes back as it is.
  size_t cut = dosPath.rfind('\\');
  if (cut == std::string::npos)
    return dosPath;
  std::string host = dos::HostPath(std::string_view(dosPath).substr(0, cut + 1),
                                   std::string_view(dosPath).substr(cut + 1));
  // A closing slash is dropped, but the host's root "/" is left whole.
  if (host.size() > 1 && host.back() == '/')
    host.pop_back();
  return host.empty() ? dosPath : host;
}

// The host's words for errno `osError`, else the reason as the finder
// gives it.
std::string Why(int osError, const std::string& reason) {
  return osError != 0 ? std::string(std::strerror(osError)) : reason;
}

// Why the directory the mask names could not be searched, where the error
// says more than `reason`.
std::string StartWhy(const TSearchProblems& p, const std::string& reason) {
  // The braces make a string of two characters, the drive's letter and a colon. StartDir must not
  // be empty here, which both callers test first.
  if (p.StartError == dos::DosError::InvalidDrive)
    return std::string{dos::AsciiUpper(p.StartDir[0]), ':'} + " is not a drive";
  if (p.StartError == dos::DosError::AboveRoot)
    return "it goes above the root of its drive";
  return reason;
}

// " (and 2 more directories)" beside the first of `count`.
std::string More(int count, const char* one, const char* many) {
  // The first is named already, so the count told is one less: 2 gives " (and 1 more directory)",
  // 3 gives " (and 2 more directories)".
  if (count <= 1)
    return "";
  return " (and " + std::to_string(count - 1) + " more " + (count == 2 ? one : many) + ")";
}

}  // namespace

std::string SearchProblemsText(const TSearchProblems& p) {
  std::string text;
  auto line = [&](const std::string& s) {
    // The carriage return goes before each line but the first, so that none follows the last and a
    // record without problems gives an empty text.
    if (!text.empty())
      text += '\r';
    text += s;
  };
  if (!p.StartDir.empty())
    line("Cannot search " + p.StartDir + ": " + StartWhy(p, p.StartReason) + ".");
  if (p.OutOfMemory)
    line(Sentence(kOutOfMemory));
  if (p.SkippedDirs == 1)
    line("Could not search " + p.FirstSkipped + ": " + p.FirstSkippedReason + ".");
  else if (p.SkippedDirs > 1)
    line(std::to_string(p.SkippedDirs) + " directories could not be searched, the first " +
         p.FirstSkipped + ": " + p.FirstSkippedReason + ".");
  if (p.UnreadFiles == 1)
    line("Could not read " + p.FirstUnread + ": " + p.FirstUnreadReason + ".");
  else if (p.UnreadFiles > 1)
    line(std::to_string(p.UnreadFiles) + " files could not be read, the first " + p.FirstUnread +
         ": " + p.FirstUnreadReason + ".");
  if (p.DescriptorLimit > 0)
    line(Sentence(DescriptorLine(p)));
  if (!p.LostStartDir.empty())
    line("Cannot return to " + p.LostStartDir + ": " + p.LostReason + ".");
  std::vector<std::string> hints;
  // The finder shows the DOS mask as noted, so the field itself is passed.
  HintLines(p, p.AllOfDir, hints);
  for (const std::string& hint : hints)
    line(Sentence(hint));
  return text;
}

std::vector<std::string> SearchProblemLines(const TSearchProblems& p,
                                            const std::string& startGiven) {
  std::vector<std::string> lines;
  if (!p.StartDir.empty())
    lines.push_back("cannot search " + (startGiven.empty() ? p.StartDir : startGiven) + ": " +
                    StartWhy(p, Why(p.StartOsError, p.StartReason)));
  if (p.OutOfMemory)
    lines.emplace_back(kOutOfMemory);
  // One line serves for any count, as More adds nothing when there is just one.
  if (p.SkippedDirs > 0)
    lines.push_back("cannot search " + HostOf(p.FirstSkipped) + ": " +
                    Why(p.FirstSkippedOsError, p.FirstSkippedReason) +
                    More(p.SkippedDirs, "directory", "directories"));
  if (p.UnreadFiles > 0)
    lines.push_back("cannot read " + HostOf(p.FirstUnread) + ": " +
                    Why(p.FirstUnreadOsError, p.FirstUnreadReason) +
                    More(p.UnreadFiles, "file", "files"));
  if (p.DescriptorLimit > 0)
    lines.push_back(DescriptorLine(p));
  // The directory is told as it was noted, not as a host path, and there is no errno beside its
  // reason to put into the host's words.
  if (!p.LostStartDir.empty())
    lines.push_back("cannot return to " + p.LostStartDir + ": " + p.LostReason);
  // Where the user gave a host directory, the mask for all of it is one too.
  std::string allOfDir = p.AllOfDir;
  if (!startGiven.empty())
    allOfDir = startGiven + (startGiven.back() == '/' ? "*.*" : "/*.*");
  HintLines(p, allOfDir, lines);
  return lines;
}
