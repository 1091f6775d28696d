#pragma once

#include <memory>
#include <string>

class TTextMatcher;

namespace tv {
class TView;
}

// A name in a message: its control characters as the visible substitutes
// the list shows, so that a CR in a name cannot break the message's line
// nor any other control character act as the message's own.
std::string VisibleName(const std::string& name);

// Opens a viewer on the file at `hostPath`, titled `title`, over the
// desktop. Over a view that runs modally (the finder), the viewer runs
// modally too, until it is closed, and returns there; otherwise it opens
// as a window of the desktop and this returns at once. A file that cannot
// be opened (gone, not readable, a directory...) gives a message naming it
// and the reason, and no viewer.
// With `find`, the viewer opens at the first match of it, marked.
void ViewFile(const std::string& hostPath,
              const std::string& title,
              tv::TView* from,
              std::shared_ptr<const TTextMatcher> find = nullptr);
