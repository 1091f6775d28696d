#include "search/search_problems.h"

#include "dos/path.h"
#include "search/search_mask.h"

void NoteMaskHints(const TSearchMask& mask,
                   const std::string& searchDir,
                   TSearchProblems& problems) {
  std::string_view rest = mask.Pattern;
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    std::string_view one = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    if (problems.PointMask.empty() && one.find('*') != std::string_view::npos &&
        one.find('.') == std::string_view::npos)
      problems.PointMask = one;
  }
  problems.Brackets = mask.Pattern.find_first_of("[]") != std::string::npos;
  if (!mask.IgnoredDir.empty()) {
    problems.IgnoredDir = mask.IgnoredDir;
    std::string rooted = searchDir;
    if (rooted.empty() || rooted.back() != '\\')
      rooted += '\\';
    problems.RootedMask = rooted + mask.IgnoredDir + mask.Pattern;
  }
}

std::string SearchProblemsText(const TSearchProblems& p) {
  std::string text;
  auto line = [&](const std::string& s) {
    if (!text.empty())
      text += '\r';
    text += s;
  };
  if (!p.StartDir.empty()) {
    std::string why = p.StartReason;
    if (p.StartError == dos::DosError::InvalidDrive)
      why = std::string{dos::AsciiUpper(p.StartDir[0]), ':'} + " is not a drive";
    else if (p.StartError == dos::DosError::AboveRoot)
      why = "it goes above the root of its drive";
    line("Cannot search " + p.StartDir + ": " + why + ".");
  }
  if (p.OutOfMemory)
    line("Out of memory: the list holds the files found until then.");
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
    line("Too many open files: the limit of " + std::to_string(p.DescriptorLimit) +
         " open files leaves too few to search.");
  if (!p.LostStartDir.empty())
    line("Cannot return to " + p.LostStartDir + ": " + p.LostReason + ".");
  if (p.LeadingBlank || p.TrailingBlank) {
    const char* where = p.LeadingBlank && p.TrailingBlank ? "begins and ends with a blank"
                        : p.LeadingBlank                  ? "begins with a blank"
                                                          : "ends with a blank";
    line(std::string("Nothing was found, and the mask ") + where +
         ": blanks count as part of the mask.");
  }
  if (!p.PointMask.empty())
    line("Nothing was found: " + p.PointMask + " finds only names without a point; try " +
         p.PointMask + ".* for names with one.");
  if (p.Brackets)
    line(
        "Nothing was found: [ and ] are no wildcards here but match themselves; use ? for "
        "one character, or several masks separated by ;.");
  if (!p.IgnoredDir.empty())
    line("Nothing was found: the directory part " + p.IgnoredDir +
         " does not start at a root and was ignored; to search below it, start at a root: " +
         p.RootedMask + ".");
  return text;
}
