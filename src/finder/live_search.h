#pragma once

#include <string>

class TFileSearch;
namespace tv {
class TView;
}

// Keeps the screen alive while a search's walk runs: the event loop's
// idle work goes on (clock, free memory), the record counter follows the
// count a few times a second, the status line says what is searched and
// that Esc stops it, and a resize lays the screen out again. Esc or Ctrl+C
// stops the walk; every other key or click waits until the search is over.
// A walk that ends within a tenth of a second is simply waited for.
// Returns when the walk has ended; `from` is the view the broadcasts come
// from. `shown` is what the status line names ("C:\WORK\*.TXT").
void WaitForSearch(TFileSearch& search, tv::TView* from, const std::string& shown);
