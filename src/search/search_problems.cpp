/*
 * Turns a search's problem record into the message shown to the user. Each kind of problem that is
 * set adds one sentence, in a fixed order, and a '\r' parts it from the one before. A record with
 * its default values gives an empty text.
 */
#include "search/search_problems.h"

#include "dos/path.h"

std::string SearchProblemsText(const TSearchProblems& p) {
  std::string text;
  auto line = [&](const std::string& s) {
    // No '\r' goes before the first sentence, so the text neither begins nor ends with one.
    if (!text.empty())
      text += '\r';
    text += s;
  };
  if (!p.StartDir.empty()) {
    std::string why = p.StartReason;
    // These two errors get words of their own in place of StartReason; StartDir is not empty here,
    // so its first character can be read.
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
    // Both flags are tested first, so the second test means a blank at the front only.
    const char* where = p.LeadingBlank && p.TrailingBlank ? "begins and ends with a blank"
                        : p.LeadingBlank                  ? "begins with a blank"
                                                          : "ends with a blank";
    line(std::string("Nothing was found, and the mask ") + where +
         ": blanks count as part of the mask.");
  }
  return text;
}
