#include "search/search_problems.h"

std::string SearchProblemsText(const TSearchProblems& p) {
  std::string text;
  auto line = [&](const std::string& s) {
    if (!text.empty())
      text += '\r';
    text += s;
  };
  if (!p.StartDir.empty())
    line("Cannot search " + p.StartDir + ": " + p.StartReason + ".");
  if (p.OutOfMemory)
    line("Out of memory: the list holds the files found until then.");
  if (!p.BrokenAt.empty())
    line("The search stopped in " + p.BrokenAt + ": " + p.BrokenReason + ".");
  if (p.SkippedDirs == 1)
    line("Could not search " + p.FirstSkipped + ": " + p.FirstSkippedReason + ".");
  else if (p.SkippedDirs > 1)
    line(std::to_string(p.SkippedDirs) + " directories could not be searched, the first " +
         p.FirstSkipped + ": " + p.FirstSkippedReason + ".");
  if (!p.LostStartDir.empty())
    line("Cannot return to " + p.LostStartDir + ": " + p.LostReason + ".");
  return text;
}
